// Loading the bitmap font and drawing characters with it.
#include "video/font.h"

#include <algorithm>

#include "common/fileio.h"
#include "video/frame.h"

std::array<std::uint8_t, kFontBufferBytes> FontBuffer{};

void LoadFont(const std::string& name) {
  std::vector<std::uint8_t> bytes =
      ReadFileStart(name, FontBuffer.size());  // the rest is never used
  FontBuffer.fill(0);
  std::size_t n = std::min(bytes.size(), FontBuffer.size());
  std::copy_n(bytes.begin(), n, FontBuffer.begin());
}

void DrawChar(std::int32_t x, std::int32_t y, std::uint8_t colour, std::uint8_t n) {
  const std::uint8_t* glyph = &FontBuffer[kFontHeaderBytes + kGlyphBytes * n];
  // A glyph that reaches past an edge is cut there: only its rows and
  // columns inside the frame are drawn.
  std::int32_t firstRow = std::max<std::int32_t>(0, -y);
  std::int32_t lastRow = std::min<std::int32_t>(kGlyphSide, kScreenHeight - y);
  std::int32_t firstCol = std::max<std::int32_t>(0, -x);
  std::int32_t lastCol = std::min<std::int32_t>(kGlyphSide, kScreenWidth - x);
  for (std::int32_t r = firstRow; r < lastRow; ++r) {
    std::uint8_t bits = glyph[r];
    std::int32_t rowStart = (y + r) * kScreenWidth + x;
    for (std::int32_t k = firstCol; k < lastCol; ++k) {
      if (bits & (0x80 >> k)) ScreenBuffer[rowStart + k] = colour;
    }
  }
}

void DrawText(std::int16_t x, std::int16_t y, std::uint8_t colour, const Str255& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    DrawChar(x + kGlyphSide * static_cast<std::int32_t>(i), y, colour,
             static_cast<std::uint8_t>(text[i]));
  }
}
