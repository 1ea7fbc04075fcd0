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
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

constexpr std::size_t kReadBlock = std::size_t{64} << 10;  // file bytes read at once
constexpr std::size_t kWord = 8;  // data bytes looked at, or pixels written, at once
constexpr std::uint64_t kEveryByte = 0x0101010101010101;  // a byte times it: that byte 8 times

// How many of the eight data bytes from p are plain pixels before the
// first run byte: 0 to 8. Bit 7 of a byte of `runs` is set where both top
// bits of that byte are.
std::size_t PlainBytes(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, kWord);
  std::uint64_t runs = w & (w << 1) & 0x8080808080808080;
  int before =
      std::endian::native == std::endian::little ? std::countr_zero(runs) : std::countl_zero(runs);
  return static_cast<std::size_t>(before) / 8;
}

// Reads the compressed picture data one line at a time, never past their
// end: bytes held in memory, or a file read a block at a time into one
// buffer used over and over, so that a picture costs its own memory and
// little more.
class RunReader {
 public:
  // The data [data, data + size).
  RunReader(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}
  // The rest of an open file; a read error is a fatal I/O error naming it.
  RunReader(std::FILE* file, const std::string& name)
      : next_(nullptr), end_(nullptr), file_(file), name_(&name), block_(kReadBlock) {}

  // Fills the `length` bytes of a line; the part of a run past its end is
  // dropped. False if the data end first. While the line has room for the
  // longest run and eight data bytes are at hand, plain bytes go eight at a
  // time and a run's first eight pixels in one write, with no checks;
  // otherwise a byte at a time. The place in the data is kept in locals:
  // the compiler cannot know that writing pixels leaves the members be.
  bool FillLine(std::uint8_t* line, std::size_t length) {
    const std::uint8_t* next = next_;
    const std::uint8_t* end = end_;
    std::uint8_t* out = line;
    std::uint8_t* lineEnd = line + length;
    while (out < lineEnd) {
      if (static_cast<std::size_t>(lineEnd - out) < kPcxMaxRun ||
          static_cast<std::size_t>(end - next) < kWord) {
        if (!SlowStep(next, end, out, lineEnd)) return false;
      } else if (IsRunByte(*next)) {
        std::uint64_t eight = next[1] * kEveryByte;
        std::size_t count = next[0] & kPcxMaxRun;
        std::memcpy(out, &eight, kWord);
        if (count > kWord) std::memset(out + kWord, next[1], count - kWord);
        out += count;
        next += 2;
      } else {
        std::size_t plain = PlainBytes(next);
        std::memcpy(out, next, kWord);
        out += plain;
        next += plain;
      }
    }
    next_ = next;
    return true;
  }

 private:
  // One plain byte or run, a byte at a time. False if the data end first.
  bool SlowStep(const std::uint8_t*& next, const std::uint8_t*& end, std::uint8_t*& out,
                std::uint8_t* lineEnd) {
    std::uint8_t b = 0, value = 0;
    if (!Take(next, end, b)) return false;
    if (!IsRunByte(b)) {
      *out++ = b;
      return true;
    }
    if (!Take(next, end, value)) return false;
    std::size_t count = std::min<std::size_t>(b & kPcxMaxRun, lineEnd - out);
    std::memset(out, value, count);
    out += count;
    return true;
  }

  // The next data byte, from the next block when this one is used up.
  bool Take(const std::uint8_t*& next, const std::uint8_t*& end, std::uint8_t& b) {
    if (next == end && !Refill(next, end)) return false;
    b = *next++;
    return true;
  }

  // The next block of the file in [next, end); false when there is none.
  bool Refill(const std::uint8_t*& next, const std::uint8_t*& end) {
    if (!file_) return false;
    std::size_t read = std::fread(block_.data(), 1, block_.size(), file_);
    if (read == 0 && std::ferror(file_)) ThrowIoError("read", *name_, errno ? errno : EIO);
    next = block_.data();
    end = end_ = next + read;
    return read > 0;
  }

  const std::uint8_t* next_;
  const std::uint8_t* end_;
  std::FILE* file_ = nullptr;
  const std::string* name_ = nullptr;
  std::vector<std::uint8_t> block_;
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

// The picture of a file whose header has been read, with `size` bytes of
// data after it that `reader` gives: the size is checked against what the
// data can hold before anything is allocated.
std::unique_ptr<Image> DecodePicture(const PcxHeader& header, std::uint64_t size, RunReader& reader,
                                     std::string_view name) {
  std::uint64_t pixels = std::uint64_t{header.width()} * header.height();
  if (pixels > MostPcxPixels(size)) {
    Refuse(name, std::to_string(size) + " bytes of picture data cannot hold " +
                     std::to_string(header.width()) + "x" + std::to_string(header.height()) +
                     " pixels");
  }
  auto picture = Image::Allocate(header.width(), header.height());
  if (picture->size() == 0) return picture;  // no rows to read, no data to run out of
  DecodeRows(*picture, header, reader, name);
  return picture;
}

// DecodePicture, memory that cannot be had reported as out of memory.
void DecodeInto(std::unique_ptr<Image>& image, const PcxHeader& header, std::uint64_t size,
                RunReader& reader, std::string_view name) {
  try {
    image = DecodePicture(header, size, reader, name);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("picture " + std::string(name) + " (" + std::to_string(header.width()) + "x" +
                     std::to_string(header.height()) + " pixels)");
  }
}

// The size of an open file, which is left at its start.
std::uint64_t FileSize(std::FILE* f, const std::string& name) {
  if (std::fseek(f, 0, SEEK_END) != 0) ThrowIoError("seek in", name, errno);
  long size = std::ftell(f);
  if (size < 0) ThrowIoError("size", name, errno);
  if (std::fseek(f, 0, SEEK_SET) != 0) ThrowIoError("seek in", name, errno);
  return static_cast<std::uint64_t>(size);
}

// Reads `size` bytes from the file's current position, all or nothing.
void ReadExactly(std::FILE* f, std::uint8_t* into, std::size_t size, const std::string& name) {
  if (std::fread(into, 1, size, f) != size) {
    ThrowIoError("read", name, std::ferror(f) ? errno : EIO);
  }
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

bool IsPcxHeader(const PcxHeader& header) {
  return header.Manufacturer == kPcxManufacturer && header.Version <= kPcxVersion &&
         header.Encoding == kPcxEncoding;
}

std::uint64_t MostPcxPixels(std::size_t bytes) {
  return std::uint64_t{bytes / 2} * kPcxMaxRun + bytes % 2;
}

void DecodePcx(std::unique_ptr<Image>& image, const std::uint8_t* data, std::size_t size,
               std::string_view name) {
  if (size < kPcxHeaderBytes) Refuse(name, "too short for a PCX header");
  RunReader reader(data + kPcxHeaderBytes, size - kPcxHeaderBytes);
  DecodeInto(image, ParsePcxHeader(data), size - kPcxHeaderBytes, reader, name);
}

void LoadPcx(std::unique_ptr<Image>& image, std::string_view name, FileOrigin origin) {
  std::string file(name);
  File f = OpenForReading(file, origin);
  std::uint64_t size = FileSize(f.get(), file);
  if (size < kPcxHeaderBytes) Refuse(file, "too short for a PCX header");
  std::uint8_t header[kPcxHeaderBytes];
  ReadExactly(f.get(), header, kPcxHeaderBytes, file);
  std::unique_ptr<RunReader> reader;
  try {
    reader = std::make_unique<RunReader>(f.get(), file);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("reading picture file " + file);
  }
  DecodeInto(image, ParsePcxHeader(header), size - kPcxHeaderBytes, *reader, file);
  if (std::fclose(f.release()) != 0) ThrowIoError("close", file, errno);
}

void DisposeImage(std::unique_ptr<Image>& image) { image.reset(); }

void LoadPalette(Palette& palette, std::string_view name) {
  std::string file(name);
  std::vector<std::uint8_t> end = ReadFileEnd(file, kPaletteBytes, kPaletteFileLimit);
  if (end.size() < kPaletteBytes) Refuse(file, "too short for a palette");
  std::transform(end.begin(), end.end(), palette.begin(), SixBitColour);
}
