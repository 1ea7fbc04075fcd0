// Pictures: the Image every drawing operation works on, 256-colour PCX files
// decoded into Images, and the palette taken from the end of a PCX file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/platform.h"

constexpr int kPaletteBytes = platform::kPaletteBytes;  // 256 colours of red, green, blue
constexpr std::size_t kPcxHeaderBytes = 128;             // fixed header at the start of a file

// A picture in one block of memory: width, height, then width * height
// palette indices row after row, pixel (x, y) at byte y * width + x.
// Colour 0 is transparent when drawn. Only Image::Allocate makes one, and
// it is owned through std::unique_ptr<Image>, the nullable reference.
struct Image {
  std::uint16_t width;   // pixels per row
  std::uint16_t height;  // rows

  // A new picture of the given size, every pixel colour 0. Throws
  // std::bad_alloc when the memory cannot be had; callers that know what
  // the picture is for turn that into an out-of-memory report.
  static std::unique_ptr<Image> Allocate(std::uint16_t width, std::uint16_t height);
  // The first pixel of the picture; rows follow each other without gaps.
  std::uint8_t* pixels() { return reinterpret_cast<std::uint8_t*>(this) + sizeof(Image); }
  const std::uint8_t* pixels() const {
    return reinterpret_cast<const std::uint8_t*>(this) + sizeof(Image);
  }
  // The number of pixels: width * height.
  std::size_t size() const { return std::size_t{width} * height; }

  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  // Releases the whole block (header and pixels) that Allocate made.
  static void operator delete(void* block);

 private:
  Image(std::uint16_t w, std::uint16_t h) : width(w), height(h) {}
};
static_assert(sizeof(Image) == 4, "the pixels follow the 4-byte size header");

// 256 entries of red, green, blue, each 0..63 as the display takes them.
using Palette = std::array<std::uint8_t, kPaletteBytes>;

// The header fields of a PCX file, as stored (little-endian, unsigned).
// The loader uses XMin..YMax, NPlanes and BytesPerLine; the rest is kept
// for tools that show it.
struct PcxHeader {
  std::uint8_t Manufacturer;
  std::uint8_t Version;
  std::uint8_t Encoding;
  std::uint8_t BitsPerPixel;
  std::uint16_t XMin, YMin, XMax, YMax;
  std::uint16_t HDPI, VDPI;
  std::uint8_t NPlanes;
  std::uint16_t BytesPerLine;
  std::uint16_t PaletteInfo;
  std::uint16_t HScreenSize, VScreenSize;

  std::uint16_t width() const;   // XMax - XMin + 1, wrapping as a 16-bit value
  std::uint16_t height() const;  // YMax - YMin + 1, wrapping as a 16-bit value
};

// Reads the header fields from the first kPcxHeaderBytes bytes of a file.
PcxHeader ParsePcxHeader(const std::uint8_t* bytes);

// Decodes a whole PCX file held in memory into `image` (width x height from
// the header, the first plane of each line, every header field trusted
// otherwise). A file shorter than its header, or whose picture data end
// before the last row is complete, is a FatalError "cannot read <name>: ...";
// memory that cannot be had is an out-of-memory FatalError naming the file.
// Nothing is ever read past the given bytes. Used by LoadPcx and the tools.
void DecodePcx(std::unique_ptr<Image>& image, const std::uint8_t* data, std::size_t size,
               std::string_view name);
// Loads the picture of a PCX file into `image`, replacing what it held.
// Errors as DecodePcx; a file that cannot be read is a fatal I/O error.
// The file is read a block at a time into one buffer used over and over,
// so that a picture costs its own memory and little more.
void LoadPcx(std::unique_ptr<Image>& image, std::string_view name);
// Releases the picture and leaves the reference empty; an empty one stays so.
void DisposeImage(std::unique_ptr<Image>& image);

// Fills the palette from the last 768 bytes of any file, each shifted right
// by 2 (8-bit colour values to the display's 0..63). A file shorter than
// 768 bytes is a read error. Called at start-up with the tile set file.
void LoadPalette(Palette& palette, std::string_view name);
// Sets all 256 colours of the display.
void SetPalette(const Palette& palette);
