// Pictures: the Image every drawing operation works on, 256-colour PCX files
// decoded into Images, and the palette taken from the end of a PCX file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/fileio.h"

// The facts of the PCX format that the decoder and the writer share.
constexpr int kPaletteBytes = 768;                // 256 colours of red, green, blue
constexpr std::size_t kPcxHeaderBytes = 128;      // fixed header at the start of a file
constexpr std::uint8_t kPcxManufacturer = 0x0A;   // ZSoft: the first byte of every PCX file
constexpr std::uint8_t kPcxVersion = 5;           // the newest, palette at the end; older 0 to 4
constexpr std::uint8_t kPcxEncoding = 1;          // run-length encoding, the format's only one
constexpr std::uint8_t kPcxPaletteMarker = 0x0C;  // the byte before a file's 768-byte palette
constexpr std::uint8_t kPcxRunFlag = 0xC0;        // a data byte with both top bits set starts a run
constexpr std::uint8_t kPcxMaxRun = 0x3F;         // its low six bits: the run's length, at most 63

// A palette is read from the end of a PCX file; a file that is no regular
// file is read as it goes up to this much, far above the largest picture a
// grid can enlarge, run-length encoded.
constexpr ReadLimit kPaletteFileLimit{std::size_t{1} << 30, "a PCX picture"};

// A picture: width * height palette indices row after row, pixel (x, y) at
// index y * width + x. Colour 0 is transparent when drawn. Pictures are
// owned through std::unique_ptr<Image>, the nullable reference.
class Image {
 public:
  std::uint16_t width;   // pixels per row
  std::uint16_t height;  // rows

  // A picture of the given size, every pixel colour 0.
  Image(std::uint16_t w, std::uint16_t h) : width(w), height(h), pixels_(std::size_t{w} * h) {}
  // The same, owned. Throws std::bad_alloc when the memory cannot be had;
  // callers that know what the picture is for turn that into an
  // out-of-memory report.
  static std::unique_ptr<Image> Allocate(std::uint16_t width, std::uint16_t height);
  // The first pixel of the picture; rows follow each other without gaps.
  std::uint8_t* pixels() { return pixels_.data(); }
  const std::uint8_t* pixels() const { return pixels_.data(); }
  // The number of pixels, width * height.
  std::size_t size() const { return pixels_.size(); }
  // Takes the size width x height, which holds no more pixels than now.
  void Shrink(std::uint16_t w, std::uint16_t h);

 private:
  std::vector<std::uint8_t> pixels_;
};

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

// True when the header starts as a PCX file's does: the manufacturer, a
// version up to kPcxVersion and run-length encoding. The engine's loader
// looks at none of these; tools check them to tell a picture from any
// other file.
bool IsPcxHeader(const PcxHeader& header);

// The most pixels `bytes` bytes of picture data can give: two bytes (a run)
// give at most 63, a single byte one.
std::uint64_t MostPcxPixels(std::size_t bytes);

// Decodes a whole PCX file held in memory into `image` (width x height from
// the header, the first plane of each line, every header field trusted
// otherwise). A file shorter than its header, one whose width times height
// is more than MostPcxPixels of the bytes after the header (refused before
// any memory is taken for the picture), or one whose picture data end
// before the last row is complete, is a FatalError "cannot read <name>:
// ..."; memory that cannot be had is an out-of-memory FatalError naming the
// file. Nothing is ever read past the given bytes; `image` is replaced only
// by a whole picture. Used by LoadPcx and the tools.
void DecodePcx(std::unique_ptr<Image>& image, const std::uint8_t* data, std::size_t size,
               std::string_view name);
// Loads the picture of a PCX file into `image`, replacing what it held.
// Errors as DecodePcx; a file that cannot be read is a fatal I/O error.
// The file's size bounds the picture as in DecodePcx; its data are read a
// block at a time, so that a picture costs its own memory and little more.
// A file of the game must be a regular file.
void LoadPcx(std::unique_ptr<Image>& image, std::string_view name,
             FileOrigin origin = FileOrigin::kGame);
// Releases the picture and leaves the reference empty; an empty one stays so.
void DisposeImage(std::unique_ptr<Image>& image);

// Fills the palette from the last 768 bytes of any file, each taken from
// 8 bits to the display's 6 (SixBitColour). A file shorter than 768 bytes
// is a read error. Called at start-up with the tile set file.
void LoadPalette(Palette& palette, std::string_view name);
