// A full frame of map drawing: 4 layers of 23 x 15 tiles of 16 x 16, about
// half of each tile transparent, drawn with DrawSprite, beside a copy of
// one frame with memcpy and a straightforward byte-by-byte blit of the
// same tiles; and the PCX decoder over a tile set picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "tools/pcxwrite.h"
#include "video/blit.h"
#include "video/pcx.h"

namespace {

constexpr int kLayers = 4;
constexpr int kColumns = 23, kRows = 15;  // cells visited per layer, as the map draws them
constexpr int kTileSide = 16;
constexpr int kTileKinds = 16;
constexpr int kCameraX = 5, kCameraY = 11;  // not on a cell boundary: edge tiles are cut

// How the transparent half of a tile lies: a blob of colour on 0, as drawn
// art has it, or every pixel 0 or not at random, the worst case for a loop
// that branches on each pixel.
enum class Shape { kBlob, kNoise };

// Tiles with about half of their pixels 0, shaped differently for each kind.
std::vector<std::unique_ptr<Image>> MakeTiles(Shape shape) {
  std::vector<std::unique_ptr<Image>> tiles;
  std::mt19937 random(7);
  for (int k = 0; k < kTileKinds; ++k) {
    std::unique_ptr<Image> tile = Image::Allocate(kTileSide, kTileSide);
    double cx = 4 + random() % 8, cy = 4 + random() % 8;
    for (int y = 0; y < kTileSide; ++y)
      for (int x = 0; x < kTileSide; ++x) {
        double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        bool drawn = shape == Shape::kBlob ? d < 46 : random() % 2 == 0;
        tile->pixels()[y * kTileSide + x] =
            drawn ? static_cast<std::uint8_t>(1 + random() % 255) : 0;
      }
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

double TransparentShare(const std::vector<std::unique_ptr<Image>>& tiles) {
  double zeros = 0;
  for (const auto& t : tiles)
    zeros += static_cast<double>(std::count(t->pixels(), t->pixels() + t->size(), 0));
  return zeros / (static_cast<double>(tiles.size()) * kTileSide * kTileSide);
}

// Calls draw(x, y, tile) for every tile of a frame, in the map's order.
template <typename Draw>
void EachTile(const std::vector<std::unique_ptr<Image>>& tiles, Draw draw) {
  for (int layer = 0; layer < kLayers; ++layer)
    for (int col = 0; col < kColumns; ++col)
      for (int row = 0; row < kRows; ++row) {
        const Image& tile = *tiles[(layer * 7 + col * 3 + row) % kTileKinds];
        draw(col * kTileSide - kCameraX, row * kTileSide - kCameraY, tile);
      }
}

// The straightforward blit: clipped once per call, then a byte loop that
// tests every pixel for 0. It is kept scalar, as it is written, so that it
// measures what it stands for rather than what a vectorising compiler
// makes of it.
#if defined(__clang__)
#define SCALAR_LOOP _Pragma("clang loop vectorize(disable) interleave(disable)")
#define SCALAR_FUNCTION
#else
#define SCALAR_LOOP
#define SCALAR_FUNCTION __attribute__((optimize("no-tree-vectorize")))
#endif
SCALAR_FUNCTION void ByteLoopBlit(int x, int y, const Image& image) {
  int x0 = std::max(x, 0), x1 = std::min(x + image.width, kScreenWidth);
  int y0 = std::max(y, 0), y1 = std::min(y + image.height, kScreenHeight);
  for (int sy = y0; sy < y1; ++sy) {
    const std::uint8_t* src = image.pixels() + (sy - y) * image.width - x;
    std::uint8_t* dst = ScreenBuffer.data() + sy * kScreenWidth;
    SCALAR_LOOP for (int sx = x0; sx < x1; ++sx) {
      if (src[sx] != 0) dst[sx] = src[sx];
    }
  }
}

void BM_DrawFrame(benchmark::State& state, Shape shape) {
  auto tiles = MakeTiles(shape);
  ResetClipRect();
  for (auto _ : state) {
    EachTile(tiles, [](int x, int y, const Image& t) {
      DrawSprite(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), t);
    });
    benchmark::ClobberMemory();
  }
  state.counters["transparent"] = TransparentShare(tiles);
}
BENCHMARK_CAPTURE(BM_DrawFrame, blob, Shape::kBlob);
BENCHMARK_CAPTURE(BM_DrawFrame, noise, Shape::kNoise);

SCALAR_FUNCTION void ByteLoopFrame(const std::vector<std::unique_ptr<Image>>& tiles) {
  EachTile(tiles, [](int x, int y, const Image& t) { ByteLoopBlit(x, y, t); });
}

void BM_ByteLoopFrame(benchmark::State& state, Shape shape) {
  auto tiles = MakeTiles(shape);
  for (auto _ : state) {
    ByteLoopFrame(tiles);
    benchmark::ClobberMemory();
  }
  state.counters["transparent"] = TransparentShare(tiles);
}
BENCHMARK_CAPTURE(BM_ByteLoopFrame, blob, Shape::kBlob);
BENCHMARK_CAPTURE(BM_ByteLoopFrame, noise, Shape::kNoise);

void BM_Memcpy64000(benchmark::State& state) {
  static Frame copy;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScreenBuffer.data());
    std::memcpy(copy.data(), ScreenBuffer.data(), kFrameBytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_Memcpy64000);

// A 320 x 200 tile set: the frame's tiles on a grid, as the map cuts it.
std::vector<std::uint8_t> TileSetFile() {
  auto tiles = MakeTiles(Shape::kBlob);
  std::vector<std::uint8_t> pixels(kScreenWidth * kScreenHeight, 0);
  for (int i = 0; i < 198; ++i) {
    int left = 14 + (i % 18) * 17, top = 9 + (i / 18) * 17;
    const Image& t = *tiles[i % kTileKinds];
    for (int y = 0; y < kTileSide; ++y)
      std::memcpy(&pixels[(top + y) * kScreenWidth + left], t.pixels() + y * kTileSide, kTileSide);
  }
  std::uint8_t palette[768] = {};
  return EncodePcx(kScreenWidth, kScreenHeight, pixels, palette);
}

void BM_DecodeTileSet(benchmark::State& state) {
  std::vector<std::uint8_t> file = TileSetFile();
  std::unique_ptr<Image> image;
  for (auto _ : state) {
    DecodePcx(image, file.data(), file.size(), "TILES1.PCX");
    benchmark::DoNotOptimize(image->pixels());
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_DecodeTileSet);

}  // namespace
