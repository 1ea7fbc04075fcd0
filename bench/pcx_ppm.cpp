// Benchmark helper for the PCX decoder against netpbm's pcxtoppm:
//   pcx_ppm make OUT.PCX SIDE   writes a SIDE x SIDE 256-colour test picture
//   pcx_ppm PICTURE.PCX         decodes it and writes it as PPM to stdout
// The test picture mixes what drawn art holds, in 64 x 64 blocks: long runs
// of one colour, noise over all 256 values, and runs of three.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "tools/pcxwrite.h"
#include "video/pcx.h"

namespace {

constexpr int kBlock = 64;
constexpr int kPaletteBytes8 = 768;
constexpr std::size_t kBandBytes = std::size_t{128} << 10;  // PPM bytes written at once

std::uint8_t TestPixel(int x, int y, std::uint32_t& random) {
  random = random * 1664525u + 1013904223u;
  switch ((x / kBlock + y / kBlock) % 3) {
    case 0: return static_cast<std::uint8_t>((y * 7 + x / 40) & 0xFF);
    case 1: return static_cast<std::uint8_t>(random >> 24);
    default: return static_cast<std::uint8_t>((x / 3 + y) & 0xFF);
  }
}

void MakePicture(const std::string& name, int side) {
  std::vector<std::uint8_t> pixels(std::size_t(side) * side);
  std::uint32_t random = 1;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) pixels[std::size_t(y) * side + x] = TestPixel(x, y, random);
  std::uint8_t palette[kPaletteBytes8];
  for (int i = 0; i < kPaletteBytes8; ++i) palette[i] = static_cast<std::uint8_t>(i * 11);
  WritePcx(name, side, side, pixels, palette);
}

// The picture's 8-bit palette, from the last 768 bytes of its file.
void ReadPalette(const std::string& name, std::uint8_t palette[kPaletteBytes8]) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  bool read = f && std::fseek(f, -kPaletteBytes8, SEEK_END) == 0 &&
              std::fread(palette, 1, kPaletteBytes8, f) == kPaletteBytes8;
  if (f) std::fclose(f);
  if (!read) throw FatalError("cannot read the palette of " + name);
}

// Each colour's red, green and blue in the low three bytes of a word, in
// memory order.
using Colours = std::array<std::uint64_t, 256>;

Colours ColourTable(const std::uint8_t palette[kPaletteBytes8]) {
  Colours colours;
  for (int i = 0; i < 256; ++i) {
    colours[i] = palette[3 * i] | palette[3 * i + 1] << 8 | std::uint64_t{palette[3 * i + 2]} << 16;
  }
  return colours;
}

// n pixels as red, green, blue bytes: four pixels make twelve bytes, written
// as two overlapping eight-byte words; `out` has room for 8 bytes more.
void ToRgb(const std::uint8_t* p, std::size_t n, const Colours& colours, std::uint8_t* out) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4, out += 12) {
    std::uint64_t first = colours[p[i]] | colours[p[i + 1]] << 24 | colours[p[i + 2]] << 48;
    std::uint64_t second = colours[p[i + 2]] | colours[p[i + 3]] << 24;
    std::memcpy(out, &first, 8);
    std::memcpy(out + 6, &second, 8);
  }
  for (; i < n; ++i, out += 3) std::memcpy(out, &colours[p[i]], 4);
}

// Decodes the file as the engine does and writes it as a PPM picture, a
// band of rows at a time from one buffer that stays in the cache.
void WritePpm(const std::string& name) {
  std::unique_ptr<Image> image;
  LoadPcx(image, name);
  std::uint8_t palette[kPaletteBytes8];
  ReadPalette(name, palette);
  const Colours colours = ColourTable(palette);
  std::printf("P6\n%d %d\n255\n", image->width, image->height);
  const std::size_t width = image->width, rowBytes = 3 * width;
  const std::size_t band =
      std::max(std::size_t{1}, kBandBytes / std::max(std::size_t{1}, rowBytes));
  std::vector<std::uint8_t> out(band * rowBytes + 8);
  for (std::size_t y = 0; y < image->height; y += band) {
    std::size_t rows = std::min<std::size_t>(band, image->height - y);
    ToRgb(image->pixels() + y * width, rows * width, colours, out.data());
    if (std::fwrite(out.data(), 1, rows * rowBytes, stdout) != rows * rowBytes) break;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    throw FatalError("cannot write the PPM picture");
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "make") {
      MakePicture(argv[2], std::atoi(argv[3]));
    } else if (argc == 2) {
      WritePpm(argv[1]);
    } else {
      std::fputs("usage: pcx_ppm make OUT.PCX SIDE | pcx_ppm PICTURE.PCX\n", stderr);
      return 2;
    }
  } catch (const FatalError& e) {
    std::fprintf(stderr, "pcx_ppm: %s\n", e.what());
    return 1;
  }
  return 0;
}
