// Writing indexed PNG files with libpng.
#include "tools/pngio.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include "common/fatal.h"

namespace {

std::uint8_t SixToEight(std::uint8_t v) {
  v &= 63;
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

}  // namespace

void WriteIndexedPng(const std::string& name, int width, int height,
                     const std::vector<std::uint8_t>& pixels, const std::uint8_t palette6[768]) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) ThrowIoError("create", name, errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    ThrowIoError("write", name, EIO);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = {SixToEight(palette6[3 * i]), SixToEight(palette6[3 * i + 1]),
                  SixToEight(palette6[3 * i + 2])};
  }
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(&pixels[static_cast<std::size_t>(y) * width]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) ThrowIoError("write", name, errno);
}
