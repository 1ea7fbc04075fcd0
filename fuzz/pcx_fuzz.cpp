// Fuzz target for PCX pictures: arbitrary bytes are decoded as a PCX file,
// and the picture is drawn at positions and through clip rectangles chosen
// from the input, tiled, and cut into pieces and frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

#include "common/fatal.h"
#include "video/blit.h"
#include "video/pcx.h"

namespace {

// Headers may ask for gigabytes; the decoder handles that, but a fuzzer
// that allocated them would only measure the allocator.
constexpr std::size_t kMaxPixels = std::size_t{1} << 22;
constexpr std::size_t kMaxLine = std::size_t{1} << 20;
constexpr int kDraws = 8;
constexpr int kCuts = 4;

bool SizeWorthTrying(const std::uint8_t* data, std::size_t size) {
  if (size < kPcxHeaderBytes) return true;
  PcxHeader header = ParsePcxHeader(data);
  return std::size_t{header.width()} * header.height() <= kMaxPixels &&
         std::size_t{header.NPlanes} * header.BytesPerLine <= kMaxLine;
}

std::uint32_t Fnv1a(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

class Choices {
 public:
  explicit Choices(std::uint32_t seed) : random_(seed) {}
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  std::int16_t Coordinate(int lo, int hi) { return static_cast<std::int16_t>(Between(lo, hi)); }

 private:
  std::minstd_rand random_;
};

// A clip rectangle, now and then reaching beyond the frame.
void ChooseClip(Choices& c) {
  ClipRect.MinX = c.Coordinate(-40, 330);
  ClipRect.MaxX = c.Coordinate(ClipRect.MinX, 360);
  ClipRect.MinY = c.Coordinate(-40, 210);
  ClipRect.MaxY = c.Coordinate(ClipRect.MinY, 240);
}

void Draw(const Image& image, Choices& c) {
  for (int i = 0; i < kDraws; ++i) {
    ChooseClip(c);
    DrawSprite(c.Coordinate(-32768, 32767), c.Coordinate(-32768, 32767), image);
    DrawSprite(c.Coordinate(-image.width - 8, 330), c.Coordinate(-image.height - 8, 210), image);
  }
  if (image.width >= 4 && image.height >= 4)
    DrawTiled(c.Coordinate(-500, 500), c.Coordinate(-500, 500), image);
  ResetClipRect();
}

void Cut(const Image& image, Choices& c) {
  int w = image.width, h = image.height;
  for (int i = 0; i < kCuts; ++i) {
    std::int16_t x1 = c.Coordinate(-64, w + 64), y1 = c.Coordinate(-64, h + 64);
    std::unique_ptr<Image> piece;
    CutImage(image, x1, y1, c.Coordinate(x1 - 2, x1 + 200), c.Coordinate(y1 - 2, y1 + 200), piece);
  }
  FrameTable table;
  CutFrames(image, c.Coordinate(-20, 40), c.Coordinate(-20, 40), c.Between(0, 40), c.Between(0, 40),
            c.Between(0, 20), c.Between(0, 3), c.Between(0, 3), c.Between(0, 255),
            c.Between(0, 300), table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!SizeWorthTrying(data, size)) return 0;
  std::unique_ptr<Image> image;
  try {
    DecodePcx(image, data, size, "FUZZ.PCX");
  } catch (const FatalError&) {
    return 0;
  }
  Choices choices(Fnv1a(data, size));
  Draw(*image, choices);
  Cut(*image, choices);
  return 0;
}
