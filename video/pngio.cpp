// Writing and reading PNG files with libpng.
#include "video/pngio.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/gamefiles.h"

namespace {

constexpr int kColours = 256;
// Far above any picture of the engine; a header claiming more is refused
// before its rows are made room for.
constexpr std::uint64_t kMaxPngPixels = std::uint64_t{1} << 26;

// The libpng error text of a failed read or write, kept until it unwinds.
struct ErrorText {
  char message[128] = "not a readable PNG file";
};

void OnPngError(png_structp png, png_const_charp text) {
  auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", text);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Appends what libpng writes to the file's bytes in memory.
void OnWriteData(png_structp png, png_bytep data, png_size_t size) {
  auto* file = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    file->insert(file->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

void OnWriteFlush(png_structp) {}

// Encodes the rows of a picture whose IHDR and palette are set by `header`
// into `file`; false with error.message set when libpng fails. As in
// ReadInto, nothing with a destructor lives in this frame.
template <typename Header>
bool EncodePng(std::vector<std::uint8_t>& file, ErrorText& error, int height, std::size_t rowBytes,
               const std::uint8_t* pixels, const Header& header) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &file, OnWriteData, OnWriteFlush);
  header(png, info);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * rowBytes));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// How a finished file is put in place: WriteFileSafely or WriteGameFile.
using FileWriter = void (*)(const std::string&, const std::vector<std::uint8_t>&);

// Encodes the picture in memory and writes it with the writer. An empty
// picture, or pixels that do not fill it, are refused before writing.
template <typename Header>
void WritePng(const std::string& name, int width, int height, std::size_t channels,
              const std::vector<std::uint8_t>& pixels, const Header& header,
              FileWriter write = WriteFileSafely) {
  if (width < 1 || height < 1) {
    throw FatalError("cannot write " + name + ": a picture of " + std::to_string(width) + "x" +
                     std::to_string(height) + " pixels is empty, and a PNG holds at least one");
  }
  std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  if (pixels.size() != rowBytes * static_cast<std::size_t>(height)) {
    throw FatalError("cannot write " + name + ": " + std::to_string(pixels.size()) +
                     " bytes of pixels given for " + std::to_string(width) + "x" +
                     std::to_string(height));
  }
  std::vector<std::uint8_t> file;
  ErrorText error{"out of memory"};
  if (!EncodePng(file, error, height, rowBytes, pixels.data(), header)) {
    throw FatalError("cannot write " + name + ": " + error.message);
  }
  write(name, file);
}

// Asks libpng for one byte per palette index, or for 8-bit RGBA.
void ChooseOutput(png_structp png, png_infop info, PngPicture& picture) {
  png_byte type = png_get_color_type(png, info);
  picture.indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (picture.indexed) {
    png_set_packing(png);
  } else {
    png_set_expand(png);  // low-depth grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

void KeepPalette(png_structp png, png_infop info, PngPicture& picture) {
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) & PNG_INFO_PLTE) {
    for (int i = 0; i < count && i < kColours; ++i) {
      picture.palette8[3 * i] = colours[i].red;
      picture.palette8[3 * i + 1] = colours[i].green;
      picture.palette8[3 * i + 2] = colours[i].blue;
    }
  }
  png_bytep alpha = nullptr;
  int alphas = 0;
  if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) & PNG_INFO_tRNS) {
    for (int i = 0; i < alphas && i < kColours; ++i) picture.alpha[i] = alpha[i];
  }
}

// Makes room for the decoded rows; false when the memory cannot be had.
bool MakeRows(PngPicture& picture, std::size_t rowBytes, std::vector<png_bytep>& rows) {
  try {
    picture.pixels.resize(rowBytes * static_cast<std::size_t>(picture.height));
    rows.resize(static_cast<std::size_t>(picture.height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = &picture.pixels[y * rowBytes];
  return true;
}

enum class ReadResult { kRead, kNotPng, kTooLarge, kNoMemory };

// Reads the picture; kNotPng with state.message set when libpng fails.
// Everything with a destructor lives outside this frame, so that libpng's
// long jump back into it skips none.
ReadResult ReadInto(std::FILE* f, PngPicture& picture, std::vector<png_bytep>& rows,
                    ErrorText& state) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadResult::kNotPng;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  ChooseOutput(png, info, picture);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  if (std::uint64_t{png_get_image_width(png, info)} * png_get_image_height(png, info) >
      kMaxPngPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadResult::kTooLarge;
  }
  if (!MakeRows(picture, png_get_rowbytes(png, info), rows)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadResult::kNoMemory;
  }
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  if (picture.indexed) KeepPalette(png, info, picture);
  png_destroy_read_struct(&png, &info, nullptr);
  return ReadResult::kRead;
}

// An 8-bit indexed picture with its palette's 8-bit values, written with
// the writer; with `zeroClear` colour 0 is marked transparent.
void WriteIndexedPngWith(const std::string& name, int width, int height,
                         const std::vector<std::uint8_t>& pixels, const std::uint8_t palette8[768],
                         bool zeroClear, FileWriter write) {
  auto header = [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[kColours];
    for (int i = 0; i < kColours; ++i) {
      colours[i] = {palette8[3 * i], palette8[3 * i + 1], palette8[3 * i + 2]};
    }
    png_set_PLTE(png, info, colours, kColours);
    // Entries past the tRNS chunk's one are opaque; libpng keeps a copy.
    png_byte clear[1] = {0};
    if (zeroClear) png_set_tRNS(png, info, clear, 1, nullptr);
  };
  WritePng(name, width, height, 1, pixels, header, write);
}

// The palette's 6-bit values widened to 8 bits, as the display shows them.
std::array<std::uint8_t, 768> WidePalette(const std::uint8_t palette6[768]) {
  std::array<std::uint8_t, 768> palette8{};
  for (int i = 0; i < 768; ++i) palette8[i] = EightBitColour(palette6[i]);
  return palette8;
}

}  // namespace

void WriteIndexedPng8(const std::string& name, int width, int height,
                      const std::vector<std::uint8_t>& pixels, const std::uint8_t palette8[768],
                      bool zeroClear) {
  WriteIndexedPngWith(name, width, height, pixels, palette8, zeroClear, WriteFileSafely);
}

void WriteIndexedPng(const std::string& name, int width, int height,
                     const std::vector<std::uint8_t>& pixels, const std::uint8_t palette6[768]) {
  WriteIndexedPngWith(name, width, height, pixels, WidePalette(palette6).data(), false,
                      WriteFileSafely);
}

void WriteGamePng(const std::string& name, int width, int height,
                  const std::vector<std::uint8_t>& pixels, const std::uint8_t palette6[768]) {
  WriteIndexedPngWith(name, width, height, pixels, WidePalette(palette6).data(), false,
                      WriteGameFile);
}

void WriteRgbPng(const std::string& name, int width, int height,
                 const std::vector<std::uint8_t>& rgb, bool withAlpha) {
  std::size_t channels = withAlpha ? 4 : 3;
  int type = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  WritePng(name, width, height, channels, rgb, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  });
}

PngPicture ReadPng(const std::string& name) {
  File f(std::fopen(name.c_str(), "rb"));
  if (!f) ThrowIoError("open", name, errno);
  PngPicture picture;
  std::vector<png_bytep> rows;
  ErrorText state;
  ReadResult result = ReadInto(f.get(), picture, rows, state);
  if (result == ReadResult::kNoMemory) ThrowOutOfMemory("PNG picture " + name);
  if (result == ReadResult::kTooLarge) {
    throw FatalError("cannot read " + name + ": its " + std::to_string(picture.width) + "x" +
                     std::to_string(picture.height) + " pixels are more than the " +
                     std::to_string(kMaxPngPixels) + " a picture may have");
  }
  if (result == ReadResult::kNotPng) throw FatalError("cannot read " + name + ": " + state.message);
  return picture;
}
