// A full screen of text drawn with the bitmap font, beside a clear of the frame.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "video/font.h"
#include "video/screen.h"

namespace {

constexpr int kTextColumns = kScreenWidth / kGlyphSide;  // characters in a row
constexpr int kTextRows = kScreenHeight / kGlyphSide;    // rows of characters
constexpr std::uint8_t kTextColour = 15;

// Gives every glyph row a mix of set and clear bits, as letters have.
void FillFontWithPattern() {
  for (std::size_t i = 0; i < FontBuffer.size(); ++i) {
    FontBuffer[i] = static_cast<std::uint8_t>(i * 37 + 11);
  }
}

void BM_DrawTextScreen(benchmark::State& state) {
  FillFontWithPattern();
  Str255 line;
  for (int c = 0; c < kTextColumns; ++c) line.push_back(static_cast<char>('A' + c % 26));
  for (auto _ : state) {
    for (int row = 0; row < kTextRows; ++row) {
      DrawText(0, static_cast<std::int16_t>(row * kGlyphSide), kTextColour, line);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTextColumns * kTextRows);
}
BENCHMARK(BM_DrawTextScreen);

void BM_ClearBuffer(benchmark::State& state) {
  for (auto _ : state) {
    ClearBuffer(ScreenBuffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearBuffer);

}  // namespace
