// Decoding PCX pictures, reading and setting the palette, and the PCX
// writer that game data are built with.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "platform/headless/headless.h"
#include "tests/temp_folder.h"
#include "tools/pcxwrite.h"
#include "video/pcx.h"
#include "video/screen.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The header of a generated file: picture corners, planes, line length.
struct Layout {
  std::uint16_t xMin, yMin, xMax, yMax;
  std::uint8_t planes;
  std::uint16_t bytesPerLine;
};

void PutWord(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A PCX file: the header for the layout, then the compressed data as given.
Bytes PcxFile(const Layout& l, const Bytes& data) {
  Bytes file(kPcxHeaderBytes, 0);
  file[0] = 10;
  file[1] = 5;
  file[2] = 1;
  file[3] = 8;
  PutWord(file, 4, l.xMin);
  PutWord(file, 6, l.yMin);
  PutWord(file, 8, l.xMax);
  PutWord(file, 10, l.yMax);
  file[65] = l.planes;
  PutWord(file, 66, l.bytesPerLine);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

std::unique_ptr<Image> Decode(const Bytes& file) {
  std::unique_ptr<Image> image;
  DecodePcx(image, file.data(), file.size(), "TEST.PCX");
  return image;
}

Bytes PixelsOf(const Image& image) { return Bytes(image.pixels(), image.pixels() + image.size()); }

Bytes Repeat(std::uint8_t value, std::size_t n) { return Bytes(n, value); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The bytes n times over.
Bytes Times(const Bytes& bytes, int n) {
  Bytes all;
  for (int i = 0; i < n; ++i) all.insert(all.end(), bytes.begin(), bytes.end());
  return all;
}

// A file in the folder of this run's files, removed when the tests end.
std::string TempPath(const std::string& name) {
  static const TempFolder folder("pcx_test");
  return folder / name;
}

struct DecodeCase {
  const char* what;
  Layout layout;
  Bytes data;
  int width, height;
  Bytes pixels;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.what; }

class PcxDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(PcxDecode, GivesThePicture) {
  const DecodeCase& c = GetParam();
  std::unique_ptr<Image> image = Decode(PcxFile(c.layout, c.data));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, c.width);
  EXPECT_EQ(image->height, c.height);
  EXPECT_EQ(PixelsOf(*image), c.pixels);
}

const Bytes kRow17{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

INSTANTIATE_TEST_SUITE_P(
    Cases, PcxDecode,
    testing::Values(
        // Each line holds 18 bytes; the 18th (0x77) is dropped from every row.
        DecodeCase{"padded_lines",
                   {0, 0, 16, 1, 1, 18},
                   Join({kRow17, {0x77}, kRow17, {0x77}}),
                   17,
                   2,
                   Join({kRow17, kRow17})},
        // The picture's own corner does not matter, only its size.
        DecodeCase{"corner_not_zero",
                   {10, 10, 25, 25, 1, 16},
                   Times({0xD0, 3}, 16),
                   16,
                   16,
                   Repeat(3, 256)},
        // 0xC5 0x07 is five 7s, 0xC0 writes nothing, 0x3F stands for itself,
        // and a value of 0xC0 or more needs a run of one.
        DecodeCase{"run_bytes",
                   {0, 0, 6, 0, 1, 8},
                   {0xC5, 7, 0xC0, 0x99, 0x3F, 0xC1, 0xC7, 1},
                   7,
                   1,
                   {7, 7, 7, 7, 7, 0x3F, 0xC7}},
        DecodeCase{
            "run_of_63", {0, 0, 63, 0, 1, 64}, {0xFF, 9, 4}, 64, 1, Join({Repeat(9, 63), {4}})},
        // A run of 10 four bytes before the end of a line fills those four;
        // the next row starts with the next data byte.
        DecodeCase{"run_crossing_line_end",
                   {0, 0, 5, 1, 1, 6},
                   {1, 2, 0xCA, 5, 3, 4, 5, 6, 7, 8},
                   6,
                   2,
                   {1, 2, 5, 5, 5, 5, 3, 4, 5, 6, 7, 8}},
        // A 24-bit file: each line holds three planes; the first one is kept.
        DecodeCase{"three_planes",
                   {0, 0, 3, 1, 3, 4},
                   {1, 2, 3, 4, 0xC4, 50, 0xC4, 60, 5, 6, 7, 8, 0xC8, 70},
                   4,
                   2,
                   {1, 2, 3, 4, 5, 6, 7, 8}},
        // A line shorter than the width leaves the rest of each row 0.
        DecodeCase{"line_shorter_than_width",
                   {0, 0, 3, 1, 1, 2},
                   {1, 2, 3, 4},
                   4,
                   2,
                   {1, 2, 0, 0, 3, 4, 0, 0}},
        // A size of 0 decodes nothing: there are no data to run out of.
        DecodeCase{"zero_width", {5, 0, 4, 9, 1, 8}, {}, 0, 10, {}},
        DecodeCase{"zero_height", {0, 0, 7, 0xFFFF, 1, 8}, {}, 8, 0, {}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.what); });

TEST(PcxDecodeRules, LongLiteralStretchesMatchByteByByteMeaning) {
  // Alternating stretches of plain bytes and runs, starting and stopping
  // at every offset in a line.
  Bytes data, expected;
  const int width = 61;
  for (int y = 0; y < 9; ++y) {
    int x = 0;
    for (int stretch = 0; x < width; ++stretch) {
      int plain = std::min(width - x, (y + stretch) % 11);
      for (int i = 0; i < plain; ++i, ++x) {
        std::uint8_t v = static_cast<std::uint8_t>((x * 7 + y) % 0xC0);
        data.push_back(v);
        expected.push_back(v);
      }
      int run = std::min(width - x, 1 + stretch % 3);
      if (run == 0) break;
      data.push_back(static_cast<std::uint8_t>(0xC0 | run));
      data.push_back(0xE5);
      expected.insert(expected.end(), run, 0xE5);
      x += run;
    }
  }
  std::unique_ptr<Image> image = Decode(PcxFile({0, 0, width - 1, 8, 1, width}, data));
  EXPECT_EQ(PixelsOf(*image), expected);
}

// Decodes by the format's rules alone, one byte at a time; no value when
// the data end before the last row.
std::optional<Bytes> ReferenceDecode(const Layout& l, const Bytes& data) {
  std::size_t width = static_cast<std::uint16_t>(l.xMax - l.xMin + 1);
  std::size_t height = static_cast<std::uint16_t>(l.yMax - l.yMin + 1);
  std::size_t length = std::size_t{l.planes} * l.bytesPerLine;
  Bytes pixels(width * height, 0);
  std::size_t at = 0;
  for (std::size_t y = 0; y < height && width > 0; ++y) {
    Bytes line(length, 0);
    for (std::size_t pos = 0; pos < length;) {
      if (at == data.size()) return std::nullopt;
      std::uint8_t b = data[at++], value = b;
      std::size_t count = 1;
      if ((b & 0xC0) == 0xC0) {
        if (at == data.size()) return std::nullopt;
        count = b & 0x3F;
        value = data[at++];
      }
      for (std::size_t i = 0; i < count; ++i, ++pos) {
        if (pos < length) line[pos] = value;
      }
    }
    std::copy_n(line.begin(), std::min(width, length), pixels.begin() + y * width);
  }
  return pixels;
}

int Between(std::mt19937& random, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(random);
}

// Compressed data of the kinds pictures hold, in stretches: noise (plain
// bytes and runs of one, whose values need the run byte), runs of every
// length from 0 to 63, long plain stretches, and runs of two or three;
// `pixels` pixels at least, counting runs whole. A line drops the part of
// a run past its end, up to 63 pixels.
Bytes RandomData(std::mt19937& random, std::size_t pixels) {
  auto between = [&random](int lo, int hi) { return Between(random, lo, hi); };
  Bytes data;
  auto run = [&data](int count, int value) {
    data.push_back(static_cast<std::uint8_t>(0xC0 | count));
    data.push_back(static_cast<std::uint8_t>(value));
  };
  for (std::size_t made = 0; made < pixels;) {
    int kind = between(0, 3), tokens = between(1, 400);
    for (int t = 0; t < tokens; ++t) {
      int roll = between(0, 99);
      if ((kind == 0 && roll < 75) || kind == 2) {
        data.push_back(static_cast<std::uint8_t>(between(0, 0xBF)));
        made += 1;
      } else if (kind == 0 && roll < 97) {
        run(1, between(0xC0, 0xFF));
        made += 1;
      } else if (kind == 0 || kind == 1) {
        int count = between(0, 63);
        run(count, between(0, 255));
        made += count;
      } else {
        int count = between(2, 3);
        run(count, between(0, 255));
        made += count;
      }
    }
  }
  return data;
}

// The bytes at the very end of a readable block, the page after it not
// readable at all: a decoder that reads past them stops the test.
class GuardedBytes {
 public:
  explicit GuardedBytes(const Bytes& bytes) {
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t readable = (bytes.size() + page - 1) / page * page;
    size_ = readable + page;
    void* block = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    block_ = static_cast<std::uint8_t*>(block);
    mprotect(block_ + readable, page, PROT_NONE);
    data_ = block_ + readable - bytes.size();
    std::copy(bytes.begin(), bytes.end(), data_);
  }
  ~GuardedBytes() { munmap(block_, size_); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  const std::uint8_t* data() const { return data_; }

 private:
  std::uint8_t* block_;
  std::uint8_t* data_;
  std::size_t size_;
};

// Random data for pictures of many shapes, whole and cut short at random
// places, decode as the byte-by-byte rules say, and a cut file is the
// read error, with nothing read past the file's end.
TEST(PcxDecodeRules, RandomDataMatchesTheByteByByteRules) {
  std::mt19937 random(1991);
  auto between = [&random](int lo, int hi) { return Between(random, lo, hi); };
  const int widths[] = {1, 3, 8, 15, 16, 17, 63, 64, 65, 100, 129, 300};
  for (int round = 0; round < 240; ++round) {
    int width = widths[round % std::size(widths)], height = between(1, 24);
    std::uint8_t planes = round % 5 == 4 ? 3 : 1;
    int bytesPerLine = width + (round % 3 == 2 ? between(1, 70) : 0);
    Layout layout{0,
                  0,
                  static_cast<std::uint16_t>(width - 1),
                  static_cast<std::uint16_t>(height - 1),
                  planes,
                  static_cast<std::uint16_t>(bytesPerLine)};
    Bytes data = RandomData(random, std::size_t(height) * (planes * bytesPerLine + 63));
    bool cut = round % 2 == 1;
    if (cut) data.resize(between(0, static_cast<int>(data.size())));
    std::optional<Bytes> expected = ReferenceDecode(layout, data);
    ASSERT_TRUE(expected || cut) << "round " << round << ": the whole data are too short";
    Bytes file = PcxFile(layout, data);
    GuardedBytes guarded(file);
    std::unique_ptr<Image> image;
    try {
      DecodePcx(image, guarded.data(), file.size(), "RANDOM.PCX");
      ASSERT_TRUE(expected) << "round " << round << ": no error for cut data";
      ASSERT_EQ(PixelsOf(*image), *expected) << "round " << round << ", " << width << " wide";
    } catch (const FatalError& e) {
      ASSERT_FALSE(expected) << "round " << round << ": " << e.what();
      // Data far too short are refused by their size, the rest when they end.
      std::string what = e.what();
      EXPECT_TRUE(what == "cannot read RANDOM.PCX: the picture data end before the last row" ||
                  what == "cannot read RANDOM.PCX: " + std::to_string(data.size()) +
                              " bytes of picture data cannot hold " + std::to_string(width) + "x" +
                              std::to_string(height) + " pixels")
          << "round " << round << ": " << what;
    }
  }
}

// Files of several megabytes: runs and plain stretches decode as the rules
// say, and a file cut short is the read error.
TEST(PcxLoad, LargeFilesMatchTheByteByByteRules) {
  std::mt19937 random(77);
  const Layout layouts[] = {
      {0, 0, 699, 1999, 1, 700}, {0, 0, 699, 1499, 1, 702}, {0, 0, 1023, 999, 3, 1024}};
  for (const Layout& layout : layouts) {
    std::size_t length = std::size_t{layout.planes} * layout.bytesPerLine;
    Bytes data = RandomData(random, (length + 63) * (layout.yMax + 1));
    for (bool cut : {false, true}) {
      if (cut) data.resize(data.size() / 2);
      std::optional<Bytes> expected = ReferenceDecode(layout, data);
      ASSERT_EQ(expected.has_value(), !cut);
      std::string name = TempPath("LARGE.PCX");
      WriteFileSafely(name, PcxFile(layout, data));
      std::unique_ptr<Image> image;
      try {
        LoadPcx(image, name);
        ASSERT_TRUE(expected) << "no error for a cut file";
        ASSERT_EQ(PixelsOf(*image), *expected) << layout.bytesPerLine << " bytes a line";
      } catch (const FatalError& e) {
        ASSERT_FALSE(expected) << e.what();
        EXPECT_EQ(e.what(), "cannot read " + name + ": the picture data end before the last row");
      }
    }
  }
}

TEST(PcxDecodeErrors, DataEndingEarlyIsAReadErrorNamingTheFile) {
  const Layout twoRows{0, 0, 3, 1, 1, 4};
  const Bytes cases[] = {
      {1, 2, 3, 4, 5, 6},        // the second row is two pixels short
      {1, 2, 3, 4, 5, 6, 0xC2},  // a run byte without its value
  };
  for (const Bytes& data : cases) {
    std::unique_ptr<Image> image;
    Bytes file = PcxFile(twoRows, data);
    try {
      DecodePcx(image, file.data(), file.size(), "BROKEN.PCX");
      ADD_FAILURE() << "no error for " << data.size() << " data bytes";
    } catch (const FatalError& e) {
      EXPECT_STREQ(e.what(), "cannot read BROKEN.PCX: the picture data end before the last row");
    }
    EXPECT_FALSE(image);
  }
}

// Width times height against what the bytes after the header can hold,
// 63 pixels for every two: a picture that needs more is refused before it
// is allocated, also when its lines hold no bytes at all, which the rule of
// data ending early cannot catch.
struct SizeCase {
  const char* what;
  Layout layout;
  Bytes data;
  const char* refusal;  // the report after "cannot read SIZE.PCX: ", or none
  Bytes pixels;         // the picture when it is not refused
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.what; }

class PcxSizeBound : public testing::TestWithParam<SizeCase> {};

TEST_P(PcxSizeBound, RefusesMorePixelsThanTheDataCanHold) {
  const SizeCase& c = GetParam();
  Bytes file = PcxFile(c.layout, c.data);
  std::unique_ptr<Image> image;
  if (!c.refusal) {
    DecodePcx(image, file.data(), file.size(), "SIZE.PCX");
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelsOf(*image), c.pixels);
    return;
  }
  try {
    DecodePcx(image, file.data(), file.size(), "SIZE.PCX");
    ADD_FAILURE() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.what(), std::string("cannot read SIZE.PCX: ") + c.refusal);
  }
  EXPECT_FALSE(image);
}

// The data of a file whose last 769 bytes are the marker and the palette.
const Bytes kPaletteOnly = Join({{0x0C}, Repeat(7, 768)});

INSTANTIATE_TEST_SUITE_P(
    Cases, PcxSizeBound,
    testing::Values(
        // 128 + 769 bytes claiming 65535 x 65535 pixels, no bytes a line.
        SizeCase{"huge_header_palette_only",
                 {0, 0, 0xFFFE, 0xFFFE, 1, 0},
                 kPaletteOnly,
                 "769 bytes of picture data cannot hold 65535x65535 pixels",
                 {}},
        SizeCase{"no_data",
                 {0, 0, 3, 1, 1, 4},
                 {},
                 "0 bytes of picture data cannot hold 4x2 pixels",
                 {}},
        SizeCase{"one_run_one_pixel_short",
                 {0, 0, 63, 0, 1, 64},
                 {0xFF, 5},
                 "2 bytes of picture data cannot hold 64x1 pixels",
                 {}},
        SizeCase{"one_run_exactly", {0, 0, 62, 0, 1, 63}, {0xFF, 5}, nullptr, Repeat(5, 63)},
        SizeCase{"one_run_and_a_byte",
                 {0, 0, 63, 0, 1, 64},
                 {0xFF, 5, 6},
                 nullptr,
                 Join({Repeat(5, 63), {6}})},
        // 65535 = 1040 * 63 + 15: 2081 bytes hold 65521 pixels, 2082 hold 65583.
        SizeCase{"empty_lines_short",
                 {0, 0, 0xFFFE, 0, 1, 0},
                 Repeat(0, 2081),
                 "2081 bytes of picture data cannot hold 65535x1 pixels",
                 {}},
        SizeCase{"empty_lines_enough",
                 {0, 0, 0xFFFE, 0, 1, 0},
                 Repeat(0, 2082),
                 nullptr,
                 Repeat(0, 65535)}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.what); });

// The engine's tile set of that header is refused the same way, the memory
// it holds meanwhile that of the file, not of the picture.
TEST(PcxLoad, HugeHeaderIsRefusedBeforeTheMemoryIsTaken) {
  std::string name = TempPath("HOSTILE.PCX");
  WriteFileSafely(name, PcxFile({0, 0, 0xFFFE, 0xFFFE, 1, 0}, kPaletteOnly));
  std::unique_ptr<Image> image;
  try {
    LoadPcx(image, name);
    ADD_FAILURE() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.what(),
              "cannot read " + name + ": 769 bytes of picture data cannot hold 65535x65535 pixels");
  }
  EXPECT_FALSE(image);
}

TEST(PcxDecodeErrors, FileShorterThanTheHeader) {
  Bytes file(kPcxHeaderBytes - 1, 0);
  std::unique_ptr<Image> image;
  EXPECT_THROW(DecodePcx(image, file.data(), file.size(), "SHORT.PCX"), FatalError);
  EXPECT_THROW(LoadPcx(image, TempPath("MISSING.PCX")), FatalError);
}

// A folder opens like a file, and on ext4 its size reads as the largest
// offset there is; it must be a read error, not an allocation of that size.
TEST(PcxDecodeErrors, FolderIsAnOpenErrorNamingIt) {
  std::string folder = TempPath("FOLDER.PCX");
  std::filesystem::create_directories(folder);
  const std::string report = "cannot open " + folder + ": Is a directory";
  std::unique_ptr<Image> image;
  try {
    LoadPcx(image, folder);
    ADD_FAILURE() << "no error for LoadPcx";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.what(), report);
  }
  EXPECT_FALSE(image);
  try {
    ReadFileBytes(folder, {1, "a picture"});
    ADD_FAILURE() << "no error for ReadFileBytes";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.what(), report);
  }
  std::filesystem::remove(folder);
}

TEST(PcxDecodeErrors, ReplacedPictureIsReleasedAndKeptOnError) {
  std::unique_ptr<Image> image = Decode(PcxFile({0, 0, 1, 0, 1, 2}, {4, 5}));
  Bytes broken = PcxFile({0, 0, 1, 0, 1, 2}, {4});
  EXPECT_THROW(DecodePcx(image, broken.data(), broken.size(), "X.PCX"), FatalError);
  ASSERT_TRUE(image);
  EXPECT_EQ(PixelsOf(*image), (Bytes{4, 5}));
  DisposeImage(image);
  EXPECT_FALSE(image);
  DisposeImage(image);
  EXPECT_FALSE(image);
}

// A picture of 8192 x 8192 pixels (64 MiB) whose data could hold it; with
// the address space limited to little more than the test already uses, the
// allocation fails and the program gets an out-of-memory report that names
// the file. AddressSanitizer reserves more address space than such a limit
// allows, so the case runs only in builds without it.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ASAN 1
#endif
#endif

#ifndef ENGINE_ASAN
// The address space the process uses now, in bytes.
std::size_t AddressSpaceInUse() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
#endif

TEST(PcxDecodeErrors, PictureBeyondTheMemoryIsAnOutOfMemoryReport) {
#ifdef ENGINE_ASAN
  GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int side = 8192;
  Bytes file =
      PcxFile({0, 0, side - 1, side - 1, 1, side}, Times({0xFF, 1}, side / 63 * side + side));
  ASSERT_GE(MostPcxPixels(file.size() - kPcxHeaderBytes), std::uint64_t{side} * side);
  auto load = [&file] {
    std::size_t allowed = AddressSpaceInUse() + (std::size_t{16} << 20);
    rlimit limit{allowed, allowed};
    setrlimit(RLIMIT_AS, &limit);
    std::unique_ptr<Image> image;
    try {
      DecodePcx(image, file.data(), file.size(), "HUGE.PCX");
    } catch (const FatalError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      std::_Exit(3);
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(load(), testing::ExitedWithCode(3),
              "out of memory: picture HUGE.PCX \\(8192x8192 pixels\\)");
#endif
}

TEST(Palette, LastBytesOfTheFileShiftedToSixBits) {
  Bytes file = PcxFile({0, 0, 0, 0, 1, 2}, {1, 1});
  file.push_back(0x0C);
  for (int i = 0; i < 765; ++i) file.push_back(static_cast<std::uint8_t>(i));
  file.insert(file.end(), {255, 128, 3});
  std::string name = TempPath("PAL.PCX");
  WriteFileSafely(name, file);
  Palette palette{};
  LoadPalette(palette, name);
  EXPECT_EQ(palette[0], 0);
  EXPECT_EQ(palette[7], 1);
  EXPECT_EQ(palette[764], (764 % 256) >> 2);
  EXPECT_EQ(palette[765], 63);
  EXPECT_EQ(palette[766], 32);
  EXPECT_EQ(palette[767], 0);

  platform::headless::Reset();
  SetPalette(palette);
  EXPECT_TRUE(
      std::equal(palette.begin(), palette.end(), platform::headless::Screen().palette.begin()));
}

TEST(Palette, ShortOrMissingFileIsAnError) {
  std::string name = TempPath("TINY.PCX");
  WriteFileSafely(name, Bytes(767, 1));
  Palette palette{};
  try {
    LoadPalette(palette, name);
    ADD_FAILURE() << "no error for a 767-byte file";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + name + ": too short for a palette");
  }
  EXPECT_THROW(LoadPalette(palette, TempPath("NONE.PCX")), FatalError);
}

TEST(PcxWriter, LoadsBackPixelForPixelWithItsPalette) {
  // An odd width (lines are padded), values that need a run of one, runs
  // longer than 63 and runs that would cross the end of a line.
  const int width = 131, height = 5;
  Bytes pixels(width * height);
  for (int i = 0; i < width * height; ++i) {
    pixels[i] = static_cast<std::uint8_t>(i < 200 ? 0xC3 : (i / 5) * 37);
  }
  std::uint8_t palette8[768];
  for (int i = 0; i < 768; ++i) palette8[i] = static_cast<std::uint8_t>(255 - i % 256);
  std::string name = TempPath("WRITTEN.PCX");
  WritePcx(name, width, height, pixels, palette8);

  std::unique_ptr<Image> image;
  LoadPcx(image, name);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, width);
  EXPECT_EQ(image->height, height);
  EXPECT_EQ(PixelsOf(*image), pixels);
  Palette palette{};
  LoadPalette(palette, name);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(palette[i], palette8[i] >> 2) << i;
}

TEST(PcxWriter, RefusesSizesAHeaderCannotHold) {
  std::uint8_t palette8[768]{};
  EXPECT_THROW(EncodePcx(0, 1, {}, palette8), FatalError);
  EXPECT_THROW(EncodePcx(65536, 1, Bytes(65536), palette8), FatalError);
  EXPECT_THROW(EncodePcx(2, 2, Bytes(3), palette8), FatalError);
}

}  // namespace
