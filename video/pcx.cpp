// Decoding 256-colour PCX files into Images, and the palette at their end.
#include "video/pcx.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ENGINE_PCX_SHUFFLE 1  // the byte shuffle of SSSE3, used where the processor has it
#define ENGINE_PCX_SHUFFLE_TARGET __attribute__((target("ssse3")))
#include <immintrin.h>
#else
#define ENGINE_PCX_SHUFFLE 0
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "common/fatal.h"
#include "common/fileio.h"

namespace {

// Pictures from this size on come straight from the system as zero-filled
// pages, start on a huge-page boundary and are backed by huge pages where
// the system offers them: a picture of millions of pixels then takes a few
// page faults instead of thousands, and on some machines each fault costs
// more than decoding a whole page of pixels. Smaller ones come from calloc.
// A header before each block says which.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = 2 * kHugePage;

struct BlockHeader {
  std::size_t mapped;  // bytes mapped from the system, or 0 for a block from calloc
};
constexpr std::size_t kBlockHeaderBytes = 16;  // keeps the alignment calloc gives
static_assert(sizeof(BlockHeader) <= kBlockHeaderBytes, "the header fits before the block");

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// `bytes` (a whole number of huge pages) of zero-filled pages starting on a
// huge-page boundary, or nullptr.
void* MapHugePages(std::size_t bytes) {
  void* mapped = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* start = static_cast<std::uint8_t*>(mapped);
  std::size_t misalignment = reinterpret_cast<std::uintptr_t>(start) % kHugePage;
  std::size_t before = misalignment ? kHugePage - misalignment : 0;
  if (before) munmap(start, before);
  munmap(start + before + bytes, kHugePage - before);
  madvise(start + before, bytes, MADV_HUGEPAGE);  // only advice: nothing changes if refused
  return start + before;
}
#endif

// A block of `size` bytes, all zero, released with FreeBlock; nullptr when
// the memory cannot be had.
void* AllocateBlock(std::size_t size) {
  if (size > SIZE_MAX - kBlockHeaderBytes - 2 * kHugePage) return nullptr;
  std::size_t total = kBlockHeaderBytes + size;
  void* start = nullptr;
  std::size_t mapped = 0;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size >= kLargeBlock) {
    mapped = (total + kHugePage - 1) / kHugePage * kHugePage;
    start = MapHugePages(mapped);
    if (!start) return nullptr;
  }
#endif
  if (!start) start = std::calloc(1, total);
  if (!start) return nullptr;
  new (start) BlockHeader{mapped};
  return static_cast<std::uint8_t*>(start) + kBlockHeaderBytes;
}

void FreeBlock(void* block) {
  if (!block) return;
  auto* start = static_cast<std::uint8_t*>(block) - kBlockHeaderBytes;
  std::size_t mapped = reinterpret_cast<BlockHeader*>(start)->mapped;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (mapped) {
    munmap(start, mapped);
    return;
  }
#endif
  std::free(start);
}

constexpr std::uint8_t kRunFlag = 0xC0;   // a byte with both top bits set starts a run
constexpr std::uint8_t kRunCount = 0x3F;  // its low six bits are the run's length
constexpr int kColourShift = 2;           // 8-bit file colours to the display's 6 bits

std::uint16_t Word(const std::uint8_t* bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

constexpr std::size_t kWord = 8;       // data bytes the plain-pixel step looks at
constexpr std::size_t kWindow = 64;    // data bytes the shuffle step looks at
constexpr std::size_t kMaxRun = 63;    // longest run a run byte can give
constexpr std::size_t kRunFill = 64;   // bytes a long run writes in one go, kMaxRun or more
constexpr std::size_t kShortRun = 16;  // bytes a short run writes in one go
constexpr std::size_t kReadBlock = std::size_t{256} << 10;  // file bytes read at once
constexpr std::size_t kCacheLine = 64;                      // bytes the processor caches at once
constexpr std::uint64_t kEveryByte = 0x0101010101010101;  // times a byte: that byte eight times
// Room after the end of a line for the fixed-size writes below.
constexpr std::size_t kLineSlack = kRunFill;
static_assert(kRunFill >= kMaxRun && kLineSlack >= kWord, "fixed-size writes fit the slack");

bool IsRunByte(std::uint8_t b) { return (b & kRunFlag) == kRunFlag; }

// The number of leading bytes of `w` (in memory order) that stand for
// themselves, before the first with both top bits set: 0 to 8.
std::size_t LeadingLiterals(std::uint64_t w) {
  constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
  std::uint64_t runBytes = w & (w << 1) & kTopBits;
  return runBytes == 0 ? kWord : static_cast<std::size_t>(__builtin_ctzll(runBytes)) / 8;
}

// Where decoding stands: the next data byte and the next pixel of the line.
// Kept in locals while a line is decoded, so that the compiler need not
// fear that writing pixels changes them.
struct Cursor {
  const std::uint8_t* next;
  std::uint8_t* out;
};

#if ENGINE_PCX_SHUFFLE
// Which bytes of a window start a run, from the mask of its bytes with both
// top bits set (bit i for byte i). The window starts a run or a plain
// pixel, and so does the byte after any byte without those bits (a plain
// pixel or a run's value), so each stretch of such bytes reads run byte,
// value, run byte, value... from its first byte on. Adding a stretch's
// first bit clears the stretch, which picks out the stretches that begin on
// an even byte; their even bytes and the other stretches' odd bytes start runs.
constexpr std::uint64_t RunStarts(std::uint64_t flagged) {
  constexpr std::uint64_t kEven = 0x5555555555555555, kOdd = ~kEven;
  std::uint64_t firsts = flagged & ~(flagged << 1);
  std::uint64_t fromEven = flagged & ~(flagged + (firsts & kEven));
  return (fromEven & kEven) | (flagged & ~fromEven & kOdd);
}
static_assert(RunStarts(0b0011) == 0b0001 && RunStarts(0b1110) == 0b1010 &&
              RunStarts(0b0111) == 0b0101, "run bytes and values alternate");

// For each mask of eight bytes, the positions of its set bits in order,
// one byte each, then 0x80 (a shuffle's "zero") for the rest.
constexpr std::array<std::uint64_t, 256> KeptPositions() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned n = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (mask >> bit & 1) table[mask] |= std::uint64_t{bit} << (8 * n++);
    }
    for (; n < 8; ++n) table[mask] |= std::uint64_t{0x80} << (8 * n);
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> kKeptPositions = KeptPositions();

constexpr std::array<std::uint8_t, 256> BitCounts() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned mask = 1; mask < 256; ++mask) {
    table[mask] = static_cast<std::uint8_t>(table[mask >> 1] + (mask & 1));
  }
  return table;
}
constexpr std::array<std::uint8_t, 256> kBitCounts = BitCounts();

const bool kHaveShuffle = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));

// Sixteen bytes of a window with the bytes not kept taken out, each half on
// its own: its kept bytes, by the half's mask, at its start.
ENGINE_PCX_SHUFFLE_TARGET __m128i KeepBytes(__m128i w, unsigned low, unsigned high) {
  const __m128i highHalf = _mm_set_epi64x(0x0808080808080808, 0);
  __m128i order = _mm_add_epi8(_mm_set_epi64x(static_cast<long long>(kKeptPositions[high]),
                                              static_cast<long long>(kKeptPositions[low])),
                               highHalf);
  return _mm_shuffle_epi8(w, order);
}

// Plain pixels and runs of one (0xC1 and a value), which make up noisy
// pictures, a window of 64 data bytes at a time: the pixels are the window
// with its run bytes taken out. Stops at a run of any other length, when
// the line has fewer than 64 pixels left or the data fewer than 64 bytes.
// Never writes past `end`.
ENGINE_PCX_SHUFFLE_TARGET Cursor ShufflePlain(Cursor at, const std::uint8_t* dataEnd,
                                                     const std::uint8_t* end) {
  constexpr int kParts = kWindow / 16;
  constexpr std::uint64_t kLastByte = std::uint64_t{1} << (kWindow - 1);
  const __m128i flag = _mm_set1_epi8(static_cast<char>(kRunFlag));
  const __m128i runOfOne = _mm_set1_epi8(static_cast<char>(kRunFlag | 1));
  auto mask = [](__m128i a, __m128i b) {
    return static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
  };
  while (static_cast<std::size_t>(dataEnd - at.next) >= kWindow &&
         static_cast<std::size_t>(end - at.out) >= kWindow) {
    __m128i w[kParts];
    std::uint64_t flagged = 0, ones = 0;
    for (int i = 0; i < kParts; ++i) {
      w[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.next + 16 * i));
      flagged |= mask(_mm_and_si128(w[i], flag), flag) << (16 * i);
      ones |= mask(w[i], runOfOne) << (16 * i);
    }
    std::uint64_t starts = RunStarts(flagged);
    // Take the bytes before the first longer run, or before a run byte in
    // the last place, whose value is in the next window.
    std::uint64_t longer = starts & ~ones, stops = longer | (starts & kLastByte);
    std::size_t taken = stops ? static_cast<std::size_t>(__builtin_ctzll(stops)) : kWindow;
    if (taken == 0) break;
    std::uint64_t kept =
        ~starts & (taken == kWindow ? ~std::uint64_t{0} : (std::uint64_t{1} << taken) - 1);
    std::uint8_t* out = at.out;
    for (int i = 0; i < kParts; ++i) {
      unsigned low = kept >> (16 * i) & 0xFF, high = kept >> (16 * i + 8) & 0xFF;
      __m128i pixels = KeepBytes(w[i], low, high);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), pixels);
      out += kBitCounts[low];
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(pixels, pixels));
      out += kBitCounts[high];
    }
    at.out = out;
    at.next += taken;
    if (taken < kWindow && (longer >> taken & 1)) break;  // the runs come next
  }
  return at;
}
#endif

// More compressed data for a RunReader: a file read a block at a time into
// one buffer used over and over, so that decoding a picture takes the
// picture's memory and little more. The unread tail of a block goes just
// before the next one, and every block starts on a cache line, as on some
// machines the system copies file data several times slower to a place
// that does not.
class FileData {
 public:
  // Memory that cannot be had is std::bad_alloc.
  FileData(std::FILE* file, const std::string& name)
      : file_(file),
        name_(name),
        buffer_(static_cast<std::uint8_t*>(std::aligned_alloc(kCacheLine, kTail + kReadBlock))) {
    if (!buffer_) throw std::bad_alloc();
  }

  // Reads the next block of the file; returns its size, 0 at the end of
  // the file. A read error is a fatal I/O error.
  std::size_t ReadBlock() {
    std::size_t held = 0;
    while (held < kReadBlock) {
      std::size_t n = std::fread(block() + held, 1, kReadBlock - held, file_);
      if (n == 0) {
        if (std::ferror(file_)) ThrowIoError("read", name_, errno ? errno : EIO);
        break;
      }
      held += n;
    }
    return held;
  }

  // Moves the unread bytes [next, end), fewer than kTail, to just before the
  // block and reads the next block after them; next and end then point
  // into the buffer. False when the file has nothing more.
  bool More(const std::uint8_t*& next, const std::uint8_t*& end) {
    std::size_t kept = static_cast<std::size_t>(end - next);
    std::uint8_t* start = block() - kept;
    std::memmove(start, next, kept);
    next = start;
    std::size_t read = ReadBlock();
    end = block() + read;
    return read > 0;
  }

  std::uint8_t* block() const { return buffer_.get() + kTail; }

 private:
  static constexpr std::size_t kTail = kCacheLine;  // room for an unread tail
  static_assert(kWindow <= kTail, "the reader asks for more with less than a window left");

  struct Free {
    void operator()(std::uint8_t* block) const { std::free(block); }
  };

  std::FILE* file_;
  const std::string& name_;
  std::unique_ptr<std::uint8_t[], Free> buffer_;
};

// Reads runs from the compressed picture data, never past their end.
//
// A line is filled front to back, so bytes written ahead of the position
// are overwritten before the line is complete; the fast paths use that to
// write fixed-size blocks: eight data bytes at a time, of which only the
// plain pixels before the first run byte count, and 16 or 64 bytes for a
// run. Every line therefore has kLineSlack writable bytes beyond its end.
// Runs of one among plain pixels go through the shuffle where the
// processor has it; within the last window of the data it goes byte by byte.
class RunReader {
 public:
  // Reads the data [data, data + size), and after them whatever `more`
  // gives, if anything.
  RunReader(const std::uint8_t* data, std::size_t size, FileData* more = nullptr)
      : next_(data), end_(data + size), more_(more) {}

  // Fills a line of `length` bytes from the next runs; the part of the last
  // run that reaches past the line is dropped. False if the data run out.
  bool FillLine(std::uint8_t* line, std::size_t length) {
    const std::uint8_t* end = line + length;
    Cursor at{next_, line};
    for (;;) {
#if ENGINE_PCX_SHUFFLE
      at = kHaveShuffle ? FillShuffled(at, end_, end) : Fill(at, end_, end, Plain);
#else
      at = Fill(at, end_, end, Plain);
#endif
      if (at.out >= end || !more_ || !more_->More(at.next, end_)) break;
    }
    while (at.out < end && SlowStep(at, end_, end)) {
    }
    next_ = at.next;
    return at.out >= end;
  }

 private:
  // The line loop; plain(at, dataEnd, end) decodes plain pixels. Stops at
  // the end of the line or when the data hold less than a window.
  template <typename PlainStep>
  [[gnu::always_inline]] static Cursor Fill(Cursor at, const std::uint8_t* dataEnd,
                                            const std::uint8_t* end, PlainStep plain) {
    while (at.out < end && static_cast<std::size_t>(dataEnd - at.next) >= kWindow) {
      if (IsRunByte(*at.next)) {
        Runs(at, dataEnd, end);
      } else {
        plain(at, dataEnd, end);
      }
    }
    return at;
  }

#if ENGINE_PCX_SHUFFLE
  // The line loop compiled for processors with the shuffle, so that the
  // shuffle step is part of it rather than a call.
  ENGINE_PCX_SHUFFLE_TARGET static Cursor FillShuffled(Cursor at, const std::uint8_t* dataEnd,
                                                       const std::uint8_t* end) {
    return Fill(at, dataEnd, end, ShuffledOrPlain);
  }

  // Plain pixels by the shuffle while the line has a window's worth left.
  ENGINE_PCX_SHUFFLE_TARGET static void ShuffledOrPlain(Cursor& at, const std::uint8_t* dataEnd,
                                                        const std::uint8_t* end) {
    if (static_cast<std::size_t>(end - at.out) >= kWindow) {
      at = ShufflePlain(at, dataEnd, end);
    } else {
      Plain(at, dataEnd, end);
    }
  }
#endif

  // Runs one after another, while the data hold a window. Each writes its
  // value sixteen or 64 times, eight bytes at a time.
  static void Runs(Cursor& at, const std::uint8_t* dataEnd, const std::uint8_t* end) {
    const std::uint8_t* last = dataEnd - kWindow;
    const std::uint8_t* next = at.next;
    std::uint8_t* out = at.out;
    std::uint8_t b = *next;
    do {
      std::uint64_t fill = next[1] * kEveryByte;
      std::size_t count = b & kRunCount;
      std::size_t written = count > kShortRun ? kRunFill : kShortRun;
      for (std::size_t i = 0; i < kShortRun; i += kWord) std::memcpy(out + i, &fill, kWord);
      for (std::size_t i = kShortRun; i < written; i += kWord) std::memcpy(out + i, &fill, kWord);
      out += count;
      next += 2;
      b = *next;
    } while (out < end && next <= last && IsRunByte(b));
    at = {next, out};
  }

  // Up to eight plain pixels, at least one.
  static void Plain(Cursor& at, const std::uint8_t*, const std::uint8_t* end) {
    std::uint64_t w;
    std::memcpy(&w, at.next, kWord);
    std::memcpy(at.out, &w, kWord);
    std::size_t plain = std::min(LeadingLiterals(w), static_cast<std::size_t>(end - at.out));
    at.next += plain;
    at.out += plain;
  }

  // One run, byte by byte, near the end of the data. False if it is cut off.
  static bool SlowStep(Cursor& at, const std::uint8_t* dataEnd, const std::uint8_t* end) {
    if (at.next == dataEnd) return false;
    std::uint8_t b = *at.next++;
    if (!IsRunByte(b)) {
      *at.out++ = b;
      return true;
    }
    if (at.next == dataEnd) return false;
    std::size_t count = b & kRunCount;
    std::memset(at.out, *at.next++, std::min(count, static_cast<std::size_t>(end - at.out)));
    at.out += count;
    return true;
  }

  const std::uint8_t* next_;
  const std::uint8_t* end_;
  FileData* more_;
};

void FillOrFail(RunReader& reader, std::uint8_t* line, std::size_t length,
                std::string_view name) {
  if (!reader.FillLine(line, length)) {
    throw FatalError("cannot read " + std::string(name) +
                     ": the picture data end before the last row");
  }
}

// Decodes the rows of the picture, one line at a time, keeping the first
// width bytes of each line. Where a line is exactly a row, it is decoded
// straight into the picture, except for the last rows, where the writes
// past a line's end would leave the picture; those and all other lines go
// through a line buffer. A line shorter than the width (a header that
// contradicts itself) leaves the rest of the row colour 0.
void DecodeRows(Image& image, const PcxHeader& header, RunReader& reader,
                std::string_view name) {
  std::size_t length = std::size_t{header.NPlanes} * header.BytesPerLine;
  std::size_t width = image.width;
  std::size_t direct =
      length == width ? (image.size() - std::min(image.size(), kLineSlack)) / width : 0;
  std::vector<std::uint8_t> line(length + kLineSlack);
  for (std::size_t y = 0; y < direct; ++y) {
    FillOrFail(reader, image.pixels() + y * width, length, name);
  }
  std::size_t kept = std::min(width, length);
  for (std::size_t y = direct; y < image.height; ++y) {
    FillOrFail(reader, line.data(), length, name);
    std::memcpy(image.pixels() + y * width, line.data(), kept);
  }
}

// Decodes a picture whose file starts at `data` with `size` bytes at hand,
// and whatever `more` gives after them.
void DecodeInto(std::unique_ptr<Image>& image, const std::uint8_t* data, std::size_t size,
                FileData* more, std::string_view name) {
  if (size < kPcxHeaderBytes) {
    throw FatalError("cannot read " + std::string(name) + ": too short for a PCX header");
  }
  PcxHeader header = ParsePcxHeader(data);
  std::unique_ptr<Image> picture = Image::Allocate(header.width(), header.height());
  if (picture->size() != 0) {
    RunReader reader(data + kPcxHeaderBytes, size - kPcxHeaderBytes, more);
    DecodeRows(*picture, header, reader, name);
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

}  // namespace

std::unique_ptr<Image> Image::Allocate(std::uint16_t width, std::uint16_t height) {
  void* block = AllocateBlock(sizeof(Image) + std::size_t{width} * height);
  if (!block) throw std::bad_alloc();
  return std::unique_ptr<Image>(new (block) Image(width, height));
}

void Image::operator delete(void* block) { FreeBlock(block); }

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
    DecodeInto(image, data, size, nullptr, name);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("picture " + std::string(name) + PictureSize(data, size));
  }
}

void LoadPcx(std::unique_ptr<Image>& image, std::string_view name) {
  std::string file(name);
  File f = OpenForReading(file);
  std::unique_ptr<FileData> data;
  try {
    data = std::make_unique<FileData>(f.get(), file);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("reading picture file " + file);
  }
  std::size_t held = data->ReadBlock();
  std::string size = PictureSize(data->block(), held);  // before decoding reads on
  try {
    DecodeInto(image, data->block(), held, data.get(), name);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("picture " + file + size);
  }
  if (std::fclose(f.release()) != 0) ThrowIoError("close", file, errno);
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
