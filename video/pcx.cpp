// Decoding 256-colour PCX files into Images, and the palette at their end.
#include "video/pcx.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"

namespace {

constexpr std::uint8_t kRunFlag = 0xC0;   // a byte with both top bits set starts a run
constexpr std::uint8_t kRunCount = 0x3F;  // its low six bits are the run's length
constexpr int kColourShift = 2;           // 8-bit file colours to the display's 6 bits

std::uint16_t Word(const std::uint8_t* bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

constexpr std::size_t kWord = 8;          // data bytes looked at in one step
constexpr std::size_t kMaxRun = 63;       // longest run a run byte can give
constexpr std::size_t kRunFill = 64;      // bytes a run writes in one go, kMaxRun or more
constexpr std::size_t kShortRun = 16;     // bytes a short run writes in one go
// Room after the end of the line buffer for the fixed-size writes below.
constexpr std::size_t kLineSlack = kRunFill;

// The number of leading bytes of `w` (in memory order) that stand for
// themselves, before the first with both top bits set: 0 to 8.
std::size_t LeadingLiterals(std::uint64_t w) {
  constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
  std::uint64_t runBytes = w & (w << 1) & kTopBits;
  return runBytes == 0 ? kWord : static_cast<std::size_t>(__builtin_ctzll(runBytes)) / 8;
}

// Reads runs from the compressed picture data, never past their end.
//
// A line is filled front to back, so bytes written ahead of the position
// are overwritten before the line is complete; the fast path uses that to
// write fixed-size blocks: eight data bytes at a time, of which only the
// plain pixels before the first run byte count, and 64 bytes for any run.
// The line buffer therefore has kLineSlack bytes beyond its length.
class RunReader {
 public:
  RunReader(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}

  // Fills a line of `length` bytes from the next runs; the part of the last
  // run that reaches past the line is dropped. False if the data run out.
  bool FillLine(std::uint8_t* line, std::size_t length) {
    std::size_t pos = 0;
    while (pos < length) {
      if (static_cast<std::size_t>(end_ - next_) >= kWord) {
        pos = FastStep(line, pos, length);
      } else if (!SlowStep(line, pos, length)) {
        return false;
      }
    }
    return true;
  }

 private:
  // With at least eight data bytes left: a stretch of up to eight plain
  // pixels, or one run.
  std::size_t FastStep(std::uint8_t* line, std::size_t pos, std::size_t length) {
    std::uint8_t b = next_[0];
    if ((b & kRunFlag) != kRunFlag) {
      std::uint64_t w;
      std::memcpy(&w, next_, kWord);
      std::memcpy(line + pos, &w, kWord);
      std::size_t plain = std::min(LeadingLiterals(w), length - pos);
      next_ += plain;
      return pos + plain;
    }
    std::size_t count = b & kRunCount;
    if (count <= kShortRun) {
      std::memset(line + pos, next_[1], kShortRun);
    } else {
      std::memset(line + pos, next_[1], kRunFill);
    }
    next_ += 2;
    return pos + count;
  }

  // One run, byte by byte, near the end of the data. False if it is cut off.
  bool SlowStep(std::uint8_t* line, std::size_t& pos, std::size_t length) {
    if (next_ == end_) return false;
    std::uint8_t b = *next_++;
    if ((b & kRunFlag) != kRunFlag) {
      line[pos++] = b;
      return true;
    }
    if (next_ == end_) return false;
    std::size_t count = b & kRunCount;
    std::memset(line + pos, *next_++, std::min(count, length - pos));
    pos += count;
    return true;
  }

  const std::uint8_t* next_;
  const std::uint8_t* end_;
};
static_assert(kRunFill >= kMaxRun && kLineSlack >= kWord, "fixed-size writes fit the slack");

// Decodes the rows of the picture, one line at a time, keeping the first
// width bytes of each line. A line shorter than the width (a header that
// contradicts itself) leaves the rest of the row colour 0.
void DecodeRows(Image& image, const PcxHeader& header, const std::uint8_t* data,
                std::size_t size, std::string_view name) {
  std::size_t length = std::size_t{header.NPlanes} * header.BytesPerLine;
  std::vector<std::uint8_t> line(length + kLineSlack);
  std::size_t kept = std::min<std::size_t>(image.width, length);
  RunReader reader(data, size);
  for (std::size_t y = 0; y < image.height; ++y) {
    if (!reader.FillLine(line.data(), length)) {
      throw FatalError("cannot read " + std::string(name) +
                       ": the picture data end before the last row");
    }
    std::memcpy(image.pixels() + y * image.width, line.data(), kept);
  }
}

void DecodeInto(std::unique_ptr<Image>& image, const std::uint8_t* data, std::size_t size,
                std::string_view name) {
  if (size < kPcxHeaderBytes) {
    throw FatalError("cannot read " + std::string(name) + ": too short for a PCX header");
  }
  PcxHeader header = ParsePcxHeader(data);
  std::unique_ptr<Image> picture = Image::Allocate(header.width(), header.height());
  if (picture->size() != 0) {
    DecodeRows(*picture, header, data + kPcxHeaderBytes, size - kPcxHeaderBytes, name);
  }
  image = std::move(picture);
}

std::string PictureSize(const std::uint8_t* data, std::size_t size) {
  if (size < kPcxHeaderBytes) return "";
  PcxHeader header = ParsePcxHeader(data);
  return " (" + std::to_string(header.width()) + "x" + std::to_string(header.height()) +
         " pixels)";
}

// Opens a file for reading and finds its size; failures are fatal I/O errors.
File OpenSized(const std::string& name, long& size) {
  File f = OpenForReading(name);
  if (std::fseek(f.get(), 0, SEEK_END) != 0) ThrowIoError("seek in", name, errno);
  size = std::ftell(f.get());
  if (size < 0) ThrowIoError("size", name, errno);
  if (std::fseek(f.get(), 0, SEEK_SET) != 0) ThrowIoError("seek in", name, errno);
  return f;
}

// Reads `size` bytes from the file's current position, all or nothing.
void ReadExactly(std::FILE* f, std::uint8_t* into, std::size_t size, const std::string& name) {
  if (std::fread(into, 1, size, f) != size) {
    ThrowIoError("read", name, std::ferror(f) ? errno : EIO);
  }
}

// The whole file in one read into a buffer of its size, left uninitialised
// before the read: pictures can be large.
std::unique_ptr<std::uint8_t[]> ReadPictureFile(const std::string& name, std::size_t& size) {
  long length = 0;
  File f = OpenSized(name, length);
  size = static_cast<std::size_t>(length);
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
  ReadExactly(f.get(), bytes.get(), size, name);
  if (std::fclose(f.release()) != 0) ThrowIoError("close", name, errno);
  return bytes;
}

}  // namespace

std::unique_ptr<Image> Image::Allocate(std::uint16_t width, std::uint16_t height) {
  // calloc gives zeroed pixels, and large blocks come straight from the
  // system as zero pages without being touched here.
  void* block = std::calloc(1, sizeof(Image) + std::size_t{width} * height);
  if (!block) throw std::bad_alloc();
  return std::unique_ptr<Image>(new (block) Image(width, height));
}

void Image::operator delete(void* block) { std::free(block); }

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

void DecodePcx(std::unique_ptr<Image>& image, const std::uint8_t* data, std::size_t size,
               std::string_view name) {
  try {
    DecodeInto(image, data, size, name);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("picture " + std::string(name) + PictureSize(data, size));
  }
}

void LoadPcx(std::unique_ptr<Image>& image, std::string_view name) {
  std::string file(name);
  std::size_t size = 0;
  std::unique_ptr<std::uint8_t[]> bytes;
  try {
    bytes = ReadPictureFile(file, size);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("picture file " + file);
  }
  DecodePcx(image, bytes.get(), size, name);
}

void DisposeImage(std::unique_ptr<Image>& image) { image.reset(); }

void LoadPalette(Palette& palette, std::string_view name) {
  std::string file(name);
  long size = 0;
  File f = OpenSized(file, size);
  if (size < kPaletteBytes) throw FatalError("cannot read " + file + ": too short for a palette");
  if (std::fseek(f.get(), size - kPaletteBytes, SEEK_SET) != 0) ThrowIoError("seek in", file, errno);
  ReadExactly(f.get(), palette.data(), palette.size(), file);
  if (std::fclose(f.release()) != 0) ThrowIoError("close", file, errno);
  for (std::uint8_t& v : palette) v = static_cast<std::uint8_t>(v >> kColourShift);
}

void SetPalette(const Palette& palette) { platform::SetPalette(palette.data()); }
