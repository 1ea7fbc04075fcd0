// Decoding 256-colour PCX files into Images, and the palette at their end.
//
// After the 128-byte header come the lines of the picture, compressed: a
// data byte with both top bits set is a run, the next byte repeated as many
// times as its low six bits say; any other byte is one pixel of its own
// value. Runs may cross from one line to the next only in files that do
// not follow the format; here a line drops the part of a run past its end.
// Each line holds NPlanes * BytesPerLine bytes, of which a row of the
// picture keeps the first width.
#include "video/pcx.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/gamefiles.h"

namespace {

std::uint16_t Word(const std::uint8_t* bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

bool IsRunByte(std::uint8_t b) { return (b & kPcxRunFlag) == kPcxRunFlag; }

// Reads the compressed picture data one line at a time, never past their end.
class RunReader {
 public:
  RunReader(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}

  // Fills the `length` bytes of a line from the next plain bytes and runs.
  // False if the data end first.
  bool FillLine(std::uint8_t* line, std::size_t length) {
    std::size_t x = 0;
    while (x < length) {
      if (next_ == end_) return false;
      std::uint8_t b = *next_++;
      if (!IsRunByte(b)) {
        line[x++] = b;
        continue;
      }
      if (next_ == end_) return false;
      std::size_t count = std::min<std::size_t>(b & kPcxMaxRun, length - x);
      std::fill_n(line + x, count, *next_++);
      x += count;
    }
    return true;
  }

 private:
  const std::uint8_t* next_;
  const std::uint8_t* end_;
};

[[noreturn]] void Refuse(std::string_view name, const std::string& why) {
  throw FatalError("cannot read " + std::string(name) + ": " + why);
}

// Decodes the rows of the picture. A line as long as a row is decoded
// straight into it; other lines go through a buffer, of which the row keeps
// the first width bytes. A line shorter than the width (a header that
// contradicts itself) leaves the rest of the row colour 0.
void DecodeRows(Image& image, const PcxHeader& header, RunReader& reader, std::string_view name) {
  std::size_t length = std::size_t{header.NPlanes} * header.BytesPerLine;
  std::size_t width = image.width;
  std::vector<std::uint8_t> line(length == width ? 0 : length);
  for (std::size_t y = 0; y < image.height; ++y) {
    std::uint8_t* row = image.pixels() + y * width;
    std::uint8_t* into = length == width ? row : line.data();
    if (!reader.FillLine(into, length)) Refuse(name, "the picture data end before the last row");
    if (into != row) std::copy_n(line.data(), std::min(width, length), row);
  }
}

// The picture of a file whose header has been read, the size checked
// against what the data can hold before anything is allocated.
std::unique_ptr<Image> DecodePicture(const PcxHeader& header, const std::uint8_t* data,
                                     std::size_t size, std::string_view name) {
  std::uint64_t pixels = std::uint64_t{header.width()} * header.height();
  if (pixels > MostPcxPixels(size)) {
    Refuse(name, std::to_string(size) + " bytes of picture data cannot hold " +
                     std::to_string(header.width()) + "x" + std::to_string(header.height()) +
                     " pixels");
  }
  auto picture = Image::Allocate(header.width(), header.height());
  if (picture->size() == 0) return picture;  // no rows to read, no data to run out of
  RunReader reader(data, size);
  DecodeRows(*picture, header, reader, name);
  return picture;
}

}  // namespace

std::unique_ptr<Image> Image::Allocate(std::uint16_t width, std::uint16_t height) {
  return std::make_unique<Image>(width, height);
}

void Image::Shrink(std::uint16_t w, std::uint16_t h) {
  width = w;
  height = h;
  pixels_.resize(std::size_t{w} * h);
}

std::uint16_t PcxHeader::width() const { return static_cast<std::uint16_t>(XMax - XMin + 1); }

std::uint16_t PcxHeader::height() const { return static_cast<std::uint16_t>(YMax - YMin + 1); }

PcxHeader ParsePcxHeader(const std::uint8_t* b) {
  PcxHeader h{};
  h.Manufacturer = b[0];
  h.Version = b[1];
  h.Encoding = b[2];
  h.BitsPerPixel = b[3];
  h.XMin = Word(b, 4);
  h.YMin = Word(b, 6);
  h.XMax = Word(b, 8);
  h.YMax = Word(b, 10);
  h.HDPI = Word(b, 12);
  h.VDPI = Word(b, 14);
  h.NPlanes = b[65];
  h.BytesPerLine = Word(b, 66);
  h.PaletteInfo = Word(b, 68);
  h.HScreenSize = Word(b, 70);
  h.VScreenSize = Word(b, 72);
  return h;
}

std::uint64_t MostPcxPixels(std::size_t bytes) {
  return std::uint64_t{bytes / 2} * kPcxMaxRun + bytes % 2;
}

void DecodePcx(std::unique_ptr<Image>& image, const std::uint8_t* data, std::size_t size,
               std::string_view name) {
  if (size < kPcxHeaderBytes) Refuse(name, "too short for a PCX header");
  PcxHeader header = ParsePcxHeader(data);
  try {
    image = DecodePicture(header, data + kPcxHeaderBytes, size - kPcxHeaderBytes, name);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("picture " + std::string(name) + " (" + std::to_string(header.width()) +
                     "x" + std::to_string(header.height()) + " pixels)");
  }
}

void LoadPcx(std::unique_ptr<Image>& image, std::string_view name) {
  std::string file(name);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadFileBytes(file);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("reading picture file " + file);
  }
  DecodePcx(image, bytes.data(), bytes.size(), name);
}

void DisposeImage(std::unique_ptr<Image>& image) { image.reset(); }

void LoadPalette(Palette& palette, std::string_view name) {
  std::string file(name);
  File f = OpenForReading(file);
  if (std::fseek(f.get(), 0, SEEK_END) != 0) ThrowIoError("seek in", file, errno);
  long size = std::ftell(f.get());
  if (size < 0) ThrowIoError("size", file, errno);
  if (size < kPaletteBytes) Refuse(file, "too short for a palette");
  if (std::fseek(f.get(), size - kPaletteBytes, SEEK_SET) != 0) ThrowIoError("seek in", file, errno);
  if (std::fread(palette.data(), 1, palette.size(), f.get()) != palette.size()) {
    ThrowIoError("read", file, std::ferror(f.get()) ? errno : EIO);
  }
  if (std::fclose(f.release()) != 0) ThrowIoError("close", file, errno);
  for (std::uint8_t& v : palette) v = SixBitColour(v);
}
