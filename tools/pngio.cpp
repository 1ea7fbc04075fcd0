// Writing and reading PNG files with libpng.
#include "tools/pngio.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "common/fatal.h"
#include "common/gamefiles.h"

namespace {

// Moves pictures between PNG files and byte vectors through libpng, which reports an error by a
// long jump instead of a return value. The writing functions share WritePng: each passes a
// callback that sets the IHDR and any palette, and WritePng sends the rows after it. For reading,
// ReadPng owns the file, the picture and the row pointers and lends them to ReadInto. ReadInto
// comes back with a result code, and ReadPng throws from that once libpng's structures are gone.
constexpr int kColours = 256;

// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Writes the rows of a picture whose IHDR and palette are set by `header`.
template <typename Header>
void WritePng(const std::string& name, int height, std::size_t rowBytes,
              const std::vector<std::uint8_t>& bytes, Header header) {
  File f(std::fopen(name.c_str(), "wb"));
  if (!f) ThrowIoError("create", name, errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error in any call below lands here again with a nonzero setjmp. The test of info
  // comes first because png_jmpbuf needs a png that exists.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ThrowIoError("write", name, EIO);
  }
  png_init_io(png, f.get());
  // The callback has to run before png_write_info, which writes out the header and palette it
  // sets.
  header(png, info);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(&bytes[static_cast<std::size_t>(y) * rowBytes]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The last buffered bytes may fail only on closing, so the result is checked; release keeps the
  // deleter from closing the file a second time.
  if (std::fclose(f.release()) != 0) ThrowIoError("write", name, errno);
}

// The libpng error text of a failed read, kept until the read unwinds.
struct ReadState {
  // This default is what gets reported when libpng's structures cannot be created and OnReadError
  // has set no text.
  char message[128] = "not a readable PNG file";
};

// libpng requires that an error handler does not return, hence the jump. The text is copied first
// and cut to 127 characters.
void OnReadError(png_structp png, png_const_charp text) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", text);
  png_longjmp(png, 1);
}

// Left empty to keep warnings quiet; without a handler libpng prints them to standard error.
void OnReadWarning(png_structp, png_const_charp) {}

// Asks libpng for one byte per palette index, or for 8-bit RGBA.
void ChooseOutput(png_structp png, png_infop info, PngPicture& picture) {
  png_byte type = png_get_color_type(png, info);
  picture.indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (picture.indexed) {
    // Spreads 1, 2 and 4-bit indices to a byte each without scaling them, so index 3 stays 3.
    png_set_packing(png);
  } else {
    png_set_expand(png);  // low-depth grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds opaque alpha only where the pixels have none, so every picture that is not indexed ends
    // up with four bytes per pixel.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  // Has to follow the requests above: from here on png_get_rowbytes gives the size of the
  // converted rows, which ReadInto allocates by.
  png_read_update_info(png, info);
}

void KeepPalette(png_structp png, png_infop info, PngPicture& picture) {
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) & PNG_INFO_PLTE) {
    // A PNG palette may be shorter than 256 colours; entries past its end keep the values that the
    // picture started with.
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
  // Caught here so that ReadInto can still free libpng's structures, which an exception passing
  // through it would leave behind.
  try {
    picture.pixels.resize(rowBytes * static_cast<std::size_t>(picture.height));
    rows.resize(static_cast<std::size_t>(picture.height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // These point into pixels, so pixels must not be resized again before the rows are read.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = &picture.pixels[y * rowBytes];
  return true;
}

enum class ReadResult { kRead, kNotPng, kNoMemory };

// Reads the picture; kNotPng with state.message set when libpng fails.
// Everything with a destructor lives outside this frame, so that libpng's
// long jump back into it skips none.
ReadResult ReadInto(std::FILE* f, PngPicture& picture, std::vector<png_bytep>& rows,
                    ReadState& state) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnReadError, OnReadWarning);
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
  if (!MakeRows(picture, png_get_rowbytes(png, info), rows)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadResult::kNoMemory;
  }
  png_read_image(png, rows.data());
  // Reads the chunks after the image data; an error there fails the whole read too.
  png_read_end(png, nullptr);
  // Must come before the structures are destroyed, as the palette and alpha arrays belong to
  // libpng.
  if (picture.indexed) KeepPalette(png, info, picture);
  png_destroy_read_struct(&png, &info, nullptr);
  return ReadResult::kRead;
}

}  // namespace

void WriteIndexedPng8(const std::string& name, int width, int height,
                      const std::vector<std::uint8_t>& pixels, const std::uint8_t palette8[768]) {
  WritePng(name, height, static_cast<std::size_t>(width), pixels, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[kColours];
    for (int i = 0; i < kColours; ++i) {
      colours[i] = {palette8[3 * i], palette8[3 * i + 1], palette8[3 * i + 2]};
    }
    // libpng keeps its own copy, so the local array may go when the callback returns.
    png_set_PLTE(png, info, colours, kColours);
  });
}

void WriteIndexedPng(const std::string& name, int width, int height,
                     const std::vector<std::uint8_t>& pixels, const std::uint8_t palette6[768]) {
  std::uint8_t palette8[768];
  for (int i = 0; i < 768; ++i) palette8[i] = EightBitColour(palette6[i]);
  WriteIndexedPng8(name, width, height, pixels, palette8);
}

void WriteRgbPng(const std::string& name, int width, int height,
                 const std::vector<std::uint8_t>& rgb, bool withAlpha) {
  // A row 100 pixels wide takes 400 bytes with alpha and 300 without.
  std::size_t channels = withAlpha ? 4 : 3;
  int type = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  WritePng(name, height, static_cast<std::size_t>(width) * channels, rgb,
           [&](png_structp png, png_infop info) {
             png_set_IHDR(png, info, width, height, 8, type, PNG_INTERLACE_NONE,
                          PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
           });
}

PngPicture ReadPng(const std::string& name) {
  File f(std::fopen(name.c_str(), "rb"));
  if (!f) ThrowIoError("open", name, errno);
  PngPicture picture;
  std::vector<png_bytep> rows;
  ReadState state;
  ReadResult result = ReadInto(f.get(), picture, rows, state);
  if (result == ReadResult::kNoMemory) ThrowOutOfMemory("PNG picture " + name);
  if (result == ReadResult::kNotPng) throw FatalError("cannot read " + name + ": " + state.message);
  return picture;
}
