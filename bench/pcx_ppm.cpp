// Benchmark helper for the PCX decoder against netpbm's pcxtoppm:
//   pcx_ppm make OUT.PCX SIDE   writes a SIDE x SIDE 256-colour test picture
//   pcx_ppm PICTURE.PCX         decodes it and writes it as PPM to stdout
// The test picture mixes what drawn art holds, in 64 x 64 blocks: long runs
// of one colour, noise over all 256 values, and runs of three.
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

// Decodes the file as the engine does and writes each pixel's 8-bit colour
// from the file's palette: four bytes at a time from a table of colours,
// each write overlapping the next pixel's.
void WritePpm(const std::string& name) {
  std::unique_ptr<Image> image;
  LoadPcx(image, name);
  std::uint8_t palette[kPaletteBytes8];
  std::FILE* f = std::fopen(name.c_str(), "rb");
  bool read = f && std::fseek(f, -kPaletteBytes8, SEEK_END) == 0 &&
              std::fread(palette, 1, kPaletteBytes8, f) == kPaletteBytes8;
  if (f) std::fclose(f);
  if (!read) throw FatalError("cannot read the palette of " + name);
  std::uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = palette[3 * i] | palette[3 * i + 1] << 8 | std::uint32_t{palette[3 * i + 2]} << 16;
  }
  std::printf("P6\n%d %d\n255\n", image->width, image->height);
  std::vector<std::uint8_t> row(3 * std::size_t(image->width) + 1);
  for (int y = 0; y < image->height; ++y) {
    const std::uint8_t* p = image->pixels() + std::size_t(y) * image->width;
    for (int x = 0; x < image->width; ++x) std::memcpy(&row[3 * x], &colours[p[x]], 4);
    std::fwrite(row.data(), 1, row.size() - 1, stdout);
  }
  if (std::fflush(stdout) != 0) throw FatalError("cannot write the PPM picture");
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
