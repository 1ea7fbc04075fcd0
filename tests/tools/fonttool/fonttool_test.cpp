// fonttool: console fonts and sheets read into code page 437 order, the
// engine's font file and sheets written, and the tool's errors.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/fatal.h"
#include "common/fileio.h"
#include "tests/temp_folder.h"
#include "tools/fonttool_font.h"
#include "video/pngio.h"

namespace {

using fonttool::Bytes;
using fonttool::Glyph;
using fonttool::Glyphs;
// The character of each code page 437 code.
const auto kCp437Unicode = [] {
  // Filled once, before the tests run, from codepage::CharacterOf. The tables and expectations
  // built on it are only as right as that function, which is why the FontTable test holds it
  // against written-out rows.
  std::array<char32_t, 256> table{};
  for (int code = 0; code < 256; ++code)
    table[code] = codepage::CharacterOf(437, std::uint8_t(code));
  return table;
}();

// The folder of this program's files, removed when it ends.
std::string Path(const std::string& name) {
  // Made on the first call and shared by the tests of one run, so a file written by one test is
  // still there for the next. Tests that check that an output was not written need a name no other
  // test writes.
  static const TempFolder folder("fonttool_test");
  return folder / name;
}

// A glyph that tells which glyph of the file it is.
Glyph Marked(int g) {
  // The first two bytes hold the number itself, low byte first, so glyphs 44 and 300 (0x2C and
  // 0x12C) differ in the second byte. The fixed bytes keep a marked glyph from ever equalling the
  // empty Glyph{}.
  return {std::uint8_t(g), std::uint8_t(g >> 8), 0xA5, 0x3C, std::uint8_t(~g), 0x81, 0x42, 0x18};
}

// Lowest byte first, as PSF 2 headers store numbers: 256 becomes 00 01 00 00.
void PutLong(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// Writes one to three bytes, enough for characters up to U+FFFF. U+00E9 becomes C3 A9, and U+25BA
// becomes E2 96 BA. The shifts bind tighter than the | and & around them.
void PutUtf8(Bytes& b, char32_t c) {
  if (c < 0x80) {
    b.push_back(std::uint8_t(c));
  } else if (c < 0x800) {
    b.insert(b.end(), {std::uint8_t(0xC0 | c >> 6), std::uint8_t(0x80 | (c & 0x3F))});
  } else {
    b.insert(b.end(), {std::uint8_t(0xE0 | c >> 12), std::uint8_t(0x80 | (c >> 6 & 0x3F)),
                       std::uint8_t(0x80 | (c & 0x3F))});
  }
}

// The characters each glyph of a test font shows; empty for a font without
// a Unicode table.
using Table = std::vector<std::vector<char32_t>>;

// A PSF 1 font of `count` (256 or 512) marked glyphs of `height` rows.
Bytes Psf1(int count, const Table& table = {}, int height = 8) {
  // Bit 0 says 512 glyphs and bit 1 says that a Unicode table follows, so a 512-glyph font with a
  // table has mode 3.
  std::uint8_t mode = (count == 512 ? 0x01 : 0) | (table.empty() ? 0 : 0x02);
  Bytes b = {0x36, 0x04, mode, std::uint8_t(height)};
  for (int g = 0; g < count; ++g) {
    Glyph glyph = Marked(g);
    // A height of 16 repeats the eight marked rows, so the data has the size the header promises.
    for (int r = 0; r < height; ++r) b.push_back(glyph[r % 8]);
  }
  for (const auto& characters : table) {
    // PSF 1 stores characters as 16-bit numbers, low byte first, and ends each glyph's entry with
    // 0xFFFF. A glyph that shows nothing still needs its two end bytes, or the entries after it
    // would belong to the wrong glyphs.
    for (char32_t c : characters) b.insert(b.end(), {std::uint8_t(c), std::uint8_t(c >> 8)});
    b.insert(b.end(), {0xFF, 0xFF});
  }
  return b;
}

// The defaults describe a well-formed font, so a test names just the fields it changes, in the
// order declared here. Nothing ties glyphBytes to height and width, which lets a test give sizes
// that contradict each other.
struct Psf2Shape {
  std::uint32_t version = 0, headerBytes = 32, count = 256, glyphBytes = 8, height = 8, width = 8;
};

// A PSF 2 font of marked glyphs; its header padded to `headerBytes`.
Bytes Psf2(const Psf2Shape& s, const Table& table = {}) {
  Bytes b = {0x72, 0xB5, 0x4A, 0x86};
  // The seven numbers follow the four magic bytes and fill the header to 32 bytes: version at
  // offset 4, header size at 8, flags at 12, glyph count at 16, glyph size at 20, height at 24,
  // width at 28. WithLong is used with these offsets.
  for (std::uint32_t v : {s.version, s.headerBytes, std::uint32_t(table.empty() ? 0 : 1), s.count,
                          s.glyphBytes, s.height, s.width}) {
    PutLong(b, v);
  }
  // A size of 48 adds 16 filler bytes, so a reader that took the glyphs from offset 32 would get
  // 0xEE rows. A size of 28 cuts the width off the header.
  b.resize(s.headerBytes, 0xEE);
  for (std::uint32_t g = 0; g < s.count; ++g) {
    Glyph glyph = Marked(int(g));
    for (std::uint32_t i = 0; i < s.glyphBytes; ++i) b.push_back(glyph[i % 8]);
  }
  for (const auto& characters : table) {
    for (char32_t c : characters) PutUtf8(b, c);
    // 0xFF ends an entry because it can occur nowhere in UTF-8.
    b.push_back(0xFF);
  }
  return b;
}

// A table for `count` glyphs in which glyph g shows the character of code
// page 437 code (g * 7 + 3) % 256, so that file order is not code order;
// the glyphs of the codes in `lacking` show nothing.
Table ScrambledTable(int count, const std::vector<int>& lacking) {
  Table table(count);
  for (int g = 0; g < count && g < 256; ++g) {
    // 7 and 256 share no factor, so glyphs 0 to 255 reach each code exactly once: glyph 0 has code
    // 3, glyph 1 code 10, glyph 36 code 255, glyph 37 code 6. Code 0 is left out of the table, as
    // its character is U+0000.
    int code = (g * 7 + 3) % 256;
    if (std::find(lacking.begin(), lacking.end(), code) == lacking.end() && code != 0) {
      table[g].push_back(kCp437Unicode[code]);
    }
  }
  return table;
}

// The inverse of the rule in ScrambledTable, found by trying each glyph: code 0x41 (65) belongs to
// glyph 82, since 82 * 7 + 3 = 577 and 577 % 256 = 65. For codes 0 to 255 there is always a match.
int GlyphOfCode(int code) {
  for (int g = 0; g < 256; ++g)
    if ((g * 7 + 3) % 256 == code) return g;
  return -1;
}

// With a `first` above 0 the mark differs from the position, so a glyph that was renumbered or
// shifted does not go unnoticed.
Glyphs InOrder(int first = 0) {
  Glyphs glyphs{};
  for (int n = 0; n < 256; ++n) glyphs[n] = Marked(first + n);
  return glyphs;
}

// The rows cover codes where the page shows pictures in place of control characters (0x01, 0x10,
// 0x7F), codes shared with ASCII, and letters and line drawing above 0x7F.
TEST(FontTable, Cp437CodesShowTheirPcCharacters) {
  struct Row {
    int code;
    char32_t character;
  } rows[] = {{0x00, 0x0000}, {0x01, 0x263A}, {0x10, 0x25BA}, {0x1E, 0x25B2},
              {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E},
              {0x7F, 0x2302}, {0x80, 0x00C7}, {0xB0, 0x2591}, {0xC9, 0x2554},
              {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xFE, 0x25A0}, {0xFF, 0x00A0}};
  for (const Row& row : rows) EXPECT_EQ(kCp437Unicode[row.code], row.character) << row.code;
  std::vector<char32_t> sorted(kCp437Unicode.begin(), kCp437Unicode.end());
  std::sort(sorted.begin(), sorted.end());
  // Sorting brings equal characters side by side. A character found twice would leave it open to
  // which code its glyph belongs.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a character twice";
}

// The fonts of 512 and 300 glyphs show that what lies past glyph 255 is dropped without a warning.
TEST(FontPsf, WithoutATableTheFirst256GlyphsAreTakenInOrder) {
  for (const Bytes& font : {Psf1(256), Psf1(512), Psf2({}), Psf2({.count = 300})}) {
    fonttool::ReadResult read = fonttool::ReadPsf(font, "f.psf");
    EXPECT_EQ(read.glyphs, InOrder());
    EXPECT_TRUE(read.warnings.empty());
  }
}

TEST(FontPsf, AShortFontWithoutATableLeavesTheRestEmptyAndSaysSo) {
  // The glyph count is a free number in PSF 2 only; a PSF 1 header can say just 256 or 512.
  fonttool::ReadResult read = fonttool::ReadPsf(Psf2({.count = 100}), "short.psf");
  for (int n = 0; n < 256; ++n) EXPECT_EQ(read.glyphs[n], n < 100 ? Marked(n) : Glyph{}) << n;
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_EQ(read.warnings[0], "short.psf has only 100 glyphs; glyphs 100 to 255 stay empty");
}

// Both versions: a scrambled table puts each glyph at its code; the lacking
// codes stay empty and are named in one warning.
TEST(FontPsf, AUnicodeTablePutsGlyphsInCodePageOrder) {
  const std::vector<int> lacking = {0x10, 0x41, 0xFF};
  Table table = ScrambledTable(256, lacking);
  for (const Bytes& font : {Psf1(256, table), Psf2({}, table), Psf2({.headerBytes = 48}, table)}) {
    fonttool::ReadResult read = fonttool::ReadPsf(font, "t.psf");
    for (int code = 0; code < 256; ++code) {
      // Code 0 is empty as well but is not counted as lacking, which is why the warning below says
      // 3 and not 4.
      bool empty = code == 0 || std::find(lacking.begin(), lacking.end(), code) != lacking.end();
      EXPECT_EQ(read.glyphs[code], empty ? Glyph{} : Marked(GlyphOfCode(code))) << code;
    }
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0],
              "t.psf lacks 3 of code page 437's characters, whose glyphs stay empty: "
              "0x10 U+25BA, 0x41 U+0041, 0xFF U+00A0");
  }
}

TEST(FontPsf, TableDetails) {
  // Glyph 300 of a 512-glyph font shows 'A' and a sequence holding 'B';
  // sequences are passed over, and the first glyph showing a character wins.
  Table table(512);
  table[300] = {U'A'};
  table[301] = {U'A', U'C'};
  Bytes psf1 = Psf1(512, table);
  // Insert a sequence 0xFFFE 'B' 0x0301 into glyph 300's entry, before its 0xFFFF.
  std::size_t at = 4 + 512 * 8 + 300 * 2 + 2;
  psf1.insert(psf1.begin() + at, {0xFE, 0xFF, 'B', 0, 0x01, 0x03});
  fonttool::ReadResult read = fonttool::ReadPsf(psf1, "s.psf");
  // Glyph 301 shows 'A' as well but comes later in the file. It still supplies 'C', so losing one
  // character does not cost a glyph its others.
  EXPECT_EQ(read.glyphs['A'], Marked(300));
  EXPECT_EQ(read.glyphs['B'], Glyph{});
  EXPECT_EQ(read.glyphs['C'], Marked(301));

  // In PSF 2 the characters are UTF-8 of one to three bytes, sequences
  // start with 0xFE.
  Table table2(256);
  table2[5] = {U'\u263A', U'\u00E9'};
  Bytes psf2 = Psf2({}, table2);
  // Glyphs 0 to 4 show nothing and take one end byte each; U+263A takes three bytes and U+00E9
  // two, so the offset is 2090, just before glyph 5's own 0xFF.
  std::size_t at2 = 32 + 256 * 8 + 5 + 3 + 2;  // after glyph 5's characters
  psf2.insert(psf2.begin() + at2, {0xFE, 'e', 0xCC, 0x81});
  read = fonttool::ReadPsf(psf2, "u.psf");
  EXPECT_EQ(read.glyphs[0x01], Marked(5));
  EXPECT_EQ(read.glyphs[0x82], Marked(5));
  // The sequence is 'e' with a combining accent. If its parts were read as single characters,
  // glyph 5 would also turn up as a plain 'e'.
  EXPECT_EQ(read.glyphs['e'], Glyph{});
}

TEST(FontPsf, AlternatesStandInOnlyWhereTheOwnCharacterIsLacking) {
  Table table(256);
  table[1] = {0x25B6};  // solid triangle, where the pointer is lacking
  table[2] = {0x03BC};  // mu, and the micro sign itself at glyph 3
  table[3] = {0x00B5};
  fonttool::ReadResult read = fonttool::ReadPsf(Psf2({}, table), "a.psf");
  EXPECT_EQ(read.glyphs[0x10], Marked(1));
  // Glyph 2, the mu, comes first in the file, yet the micro sign's own glyph must win; file order
  // decides only between glyphs that show the same character.
  EXPECT_EQ(read.glyphs[0xE6], Marked(3));
  EXPECT_EQ(read.warnings[0].find("0x10"), std::string::npos);
  EXPECT_EQ(read.warnings[0].find("0xE6"), std::string::npos);
}

// A font that is accepted gives "no error", which contains none of the messages wanted, so its row
// fails. An exception other than FatalError passes through and fails the test itself.
std::string ErrorOf(const Bytes& font) {
  try {
    fonttool::ReadPsf(font, "bad.psf");
  } catch (const FatalError& e) {
    return e.what();
  }
  return "no error";
}

// Takes its font by value, as the two helpers below do, so the caller's bytes stay whole and calls
// can be nested in a row of the table.
Bytes Truncated(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

Bytes WithByte(Bytes b, std::size_t at, std::uint8_t value) {
  b[at] = value;
  return b;
}

// The four bytes from `at` must already exist; the number is written low byte first, as PutLong
// does.
Bytes WithLong(Bytes b, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(value >> (8 * i));
  return b;
}

TEST(FontPsf, BadFontsAreRefusedWithTheirFault) {
  Table oneA(256);
  // Glyph 0's entry is the first thing after the glyphs, so in the PSF 2 fonts below the byte of
  // 'A' lies at 32 + 2048, where the rows plant bad UTF-8.
  oneA[0] = {U'A'};
  // The figures follow from the sizes: 2000 bytes less a 4-byte header leave 1996, and a PSF 2
  // file of 2080 bytes whose header claims 200 leaves 1880. A 9-pixel row needs two bytes, so 16
  // bytes for 8 rows agree and only the width is at fault. 0x80 cannot begin a character, and 0xC1
  // could only begin an overlong one.
  struct Row {
    Bytes font;
    std::string error;
  } rows[] = {
      {Psf1(256, {}, 16),
       "cannot read bad.psf: its glyphs are 8x16 pixels; the engine's font, and "
       "so fonttool, takes 8x8 glyphs only"},
      {Psf2({.glyphBytes = 16, .height = 16}), "its glyphs are 8x16 pixels"},
      {Psf2({.glyphBytes = 16, .width = 9}), "its glyphs are 9x8 pixels"},
      {Psf2({.glyphBytes = 16}), "its glyphs of 8x8 pixels are given 16 bytes, not 8"},
      {Psf2({.version = 1}), "PSF 2 version 1 is not known"},
      {Psf2({.headerBytes = 28}), "its header size 28 is too small"},
      {Psf2({.count = 0}), "it has no glyphs"},
      {{0x36, 0x04, 0x00}, "cannot read bad.psf: truncated header"},
      {Truncated(Psf2({}), 20), "truncated header"},
      {Truncated(Psf1(256), 2000),
       "truncated: its 256 glyphs need 2048 bytes, the file has 1996 after its header"},
      {WithLong(Psf2({}), 16, 0xFFFFFFFF), "truncated: its 4294967295 glyphs need"},
      {WithLong(Psf2({}), 8, 200), "truncated: its 256 glyphs need 2048 bytes, the file has 1880"},
      {Truncated(Psf1(256, oneA), 4 + 2048 + 100), "truncated Unicode table"},
      {Truncated(Psf2({}, oneA), 32 + 2048 + 100), "truncated Unicode table"},
      {WithByte(Psf2({}, oneA), 32 + 2048, 0x80), "bad UTF-8 in its Unicode table (byte 0x80)"},
      {WithByte(Psf2({}, oneA), 32 + 2048, 0xC1), "bad UTF-8 in its Unicode table (byte 0xC1)"},
      {{0x72, 0xB5, 0x4A, 0x87}, "cannot read bad.psf: not a PSF font (wrong magic)"},
  };
  for (const Row& row : rows) {
    // Only a part of the message is looked for, so most rows leave out the "cannot read bad.psf"
    // opening.
    EXPECT_NE(ErrorOf(row.font).find(row.error), std::string::npos)
        << ErrorOf(row.font) << "\nwanted: " << row.error;
  }
  // Surrogates and overlong forms in the UTF-8 of a table.
  for (Bytes bad : {Bytes{0xED, 0xA0, 0x80}, Bytes{0xE0, 0x81, 0x81}, Bytes{0xE2, 0x41}}) {
    Bytes font = Psf2({}, oneA);
    // The one byte of 'A' makes way for ED A0 80, which would be the surrogate U+D800; E0 81 81,
    // an overlong 'A'; and E2 41, whose second byte does not continue the first.
    font.erase(font.begin() + 32 + 2048);
    font.insert(font.begin() + 32 + 2048, bad.begin(), bad.end());
    EXPECT_NE(ErrorOf(font).find("bad UTF-8 in its Unicode table"), std::string::npos)
        << ErrorOf(font);
  }
}

// Another code page puts the same font's glyphs where that page shows their
// characters, keeps the windows' glyphs (16, 30, 31) where they were, and
// names its own page in the warning of what the font lacks.
TEST(FontPsf, ACodePageChoosesTheOrder) {
  Table table(256);
  table[1] = {0x0142};  // ł: 852's code 0x88, in no other page
  table[2] = {0x0410};  // А: 866's code 0x80
  table[3] = {0x25BA};  // the menu cursor
  table[4] = {0x00DF};  // ß: 0xE1 in 437, 850 and 852
  table[5] = {0x25B2, 0x25BC};
  for (int page : codepage::kPages) {
    fonttool::ReadResult read = fonttool::ReadPsf(Psf2({}, table), "e.psf", page);
    EXPECT_EQ(read.glyphs[16], Marked(3)) << page;
    EXPECT_EQ(read.glyphs[30], Marked(5)) << page;
    EXPECT_EQ(read.glyphs[31], Marked(5)) << page;
    // Where the page shows another character at this code, the font has no glyph for it and the
    // place stays empty.
    EXPECT_EQ(read.glyphs[0x88], page == 852 ? Marked(1) : Glyph{}) << page;
    EXPECT_EQ(read.glyphs[0x80], page == 866 ? Marked(2) : Glyph{}) << page;
    EXPECT_EQ(read.glyphs[0xE1], page == 866 ? Glyph{} : Marked(4)) << page;
    ASSERT_EQ(read.warnings.size(), 1u);
    // Code 0 is not counted, which leaves 255. Pages 437 and 850 find glyphs for 16, 30, 31 and
    // 0xE1, and 866 for 16, 30, 31 and 0x80, so 251 are lacking; 852 finds both ß and ł and lacks
    // 250.
    EXPECT_NE(read.warnings[0].find("e.psf lacks " + std::string(page == 852 ? "250" : "251") +
                                    " of code page " + std::to_string(page) + "'s characters"),
              std::string::npos)
        << read.warnings[0];
  }
}

TEST(FontFile, IsItselfAPsf1FontOfTheGlyphs) {
  Glyphs glyphs = InOrder(7);
  Bytes file = fonttool::FontFileBytes(glyphs);
  // 4 header bytes and 256 glyphs of 8 bytes.
  ASSERT_EQ(file.size(), 2052u);
  // Mode 0 means 256 glyphs without a Unicode table, and the last byte is the height. ReadPsf
  // therefore takes the glyphs in order, which the final check relies on.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x36, 0x04, 0x00, 0x08}));
  EXPECT_EQ(Bytes(file.begin() + 4 + 8 * 65, file.begin() + 4 + 8 * 66),
            Bytes(glyphs[65].begin(), glyphs[65].end()));
  EXPECT_EQ(fonttool::ReadPsf(file, "FONT.BIN").glyphs, glyphs);
}

// Sheets and files on disk.
class FontFiles : public testing::Test {
 protected:
  // Runs fonttool with the arguments; returns its exit status, keeps stderr.
  int Run(const std::string& arguments) {
    // The command goes through the shell with its paths unquoted, so the names must hold no
    // blanks. The two text files are overwritten by each run.
    std::string command = std::string(BUILD_ROOT) + "/tools/fonttool " + arguments + " >" +
                          Path("stdout.txt") + " 2>" + Path("stderr.txt");
    int status = std::system(command.c_str());
    errors = Slurp(Path("stderr.txt"));
    output = Slurp(Path("stdout.txt"));
    // -1 stands for a run that did not exit normally, so it matches no status a test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Slurp(const std::string& name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Both hold the text of the latest Run only; a test must look at them before it runs the tool
  // again.
  std::string errors, output;
};

// A pixel counts when its grey level and its alpha both reach 128, as the pairs 128 and 127 show.
// The colours are weighted: red counts 0.299, so full red gives about 76 and stays dark, while
// full green is light enough.
TEST_F(FontFiles, SheetRuleSetsLightOpaquePixelsOnly) {
  // Glyph n's top-left pixel in each case; the rest of the sheet is black.
  struct Row {
    std::uint8_t r, g, b, a;
    bool set;
  } rows[] = {{255, 255, 255, 255, true}, {128, 128, 128, 255, true},  {127, 127, 127, 255, false},
              {255, 255, 255, 128, true}, {255, 255, 255, 127, false}, {0, 0, 255, 255, false},
              {0, 255, 0, 255, true},     {255, 0, 0, 255, false},     {0, 0, 0, 255, false}};
  Bytes rgba(128 * 128 * 4, 0);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  for (std::size_t n = 0; n < std::size(rows); ++n) {
    // Glyph n starts at x = 8n and a pixel takes four bytes, so glyph 8 begins at byte 256. The
    // nine rows fit in the sheet's top line of 16 glyphs.
    std::size_t at = 4 * (n * 8);  // glyph n of the top row, its pixel (0, 0)
    rgba[at] = rows[n].r, rgba[at + 1] = rows[n].g, rgba[at + 2] = rows[n].b,
    rgba[at + 3] = rows[n].a;
  }
  WriteRgbPng(Path("rgba.png"), 128, 128, rgba, true);
  Glyphs glyphs = fonttool::ReadSheet(ReadPng(Path("rgba.png")), "rgba.png");
  for (std::size_t n = 0; n < std::size(rows); ++n) {
    // The leftmost pixel is the highest bit of its row, hence 0x80; the other seven rows must be
    // 0.
    EXPECT_EQ(glyphs[n], (Glyph{std::uint8_t(rows[n].set ? 0x80 : 0)})) << n;
  }

  // In a palette sheet the colour decides, not the index: index 0 white.
  Bytes palette(768, 0);
  palette[0] = palette[1] = palette[2] = 255;
  Bytes pixels(128 * 128, 1);
  // Offset 4127 is pixel x = 31, y = 32. That is glyph column 3 of glyph row 4, 4 * 16 + 3 = 67,
  // and its rightmost pixel, bit 0x01. The pixels around it have index 1, which is black, so a
  // reader going by the index would get the sheet inverted.
  pixels[128 * 8 * 4 + 8 * 3 + 7] = 0;  // glyph 67, row 0, column 7
  WriteIndexedPng8(Path("indexed.png"), 128, 128, pixels, palette.data());
  glyphs = fonttool::ReadSheet(ReadPng(Path("indexed.png")), "indexed.png");
  for (int n = 0; n < 256; ++n) EXPECT_EQ(glyphs[n], n == 67 ? Glyph{0x01} : Glyph{}) << n;
}

TEST_F(FontFiles, SheetRoundTripKeepsAFontByteForByte) {
  Glyphs glyphs{};
  std::uint32_t seed = 12345;
  // A fixed seed gives the same font in each run. The unsigned arithmetic wraps by definition, and
  // the byte is taken from bits 16 to 23 because the low bits of such a generator repeat quickly.
  for (Glyph& glyph : glyphs)
    for (std::uint8_t& row : glyph) row = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);
  Bytes font = fonttool::FontFileBytes(glyphs);
  WriteFileSafely(Path("FONT.BIN"), font);
  ASSERT_EQ(Run("sheet " + Path("FONT.BIN") + " " + Path("sheet.png")), 0) << errors;
  PngPicture sheet = ReadPng(Path("sheet.png"));
  EXPECT_EQ(sheet.width, 128);
  EXPECT_EQ(sheet.pixels, fonttool::SheetPixels(glyphs));
  // Glyph 17 (column 1, row 1) row 2 at pixel (8 + k, 8 + 2).
  for (int k = 0; k < 8; ++k) {
    // Ties the layout to fixed places, since the comparison with SheetPixels alone would also pass
    // if drawing and expectation were wrong in the same way.
    EXPECT_EQ(sheet.pixels[(8 + 2) * 128 + 8 + k], (glyphs[17][2] >> (7 - k)) & 1) << k;
  }
  ASSERT_EQ(Run("build " + Path("sheet.png") + " " + Path("AGAIN.BIN")), 0) << errors;
  EXPECT_EQ(ReadFileBytes(Path("AGAIN.BIN"), fonttool::kFontFileLimit), font);
  // This is the text of the build run; a sheet has a place for each of the 256 glyphs, so no
  // warning is due.
  EXPECT_EQ(errors, "");
}

TEST_F(FontFiles, TheGamesOwnFontRoundTripsThroughASheet) {
  std::string game = std::string(BUILD_ROOT) + "/game/data/FONT.BIN";
  Bytes font = ReadFileBytes(game, fonttool::kFontFileLimit);
  ASSERT_EQ(font.size(), 2052u);
  ASSERT_EQ(Run("sheet " + game + " " + Path("game.png")), 0) << errors;
  ASSERT_EQ(Run("build " + Path("game.png") + " " + Path("GAME.BIN")), 0) << errors;
  // A sheet carries pixels and no header, so equal bytes also require the game's file to begin
  // with the header that build writes.
  EXPECT_EQ(ReadFileBytes(Path("GAME.BIN"), fonttool::kFontFileLimit), font);
}

TEST_F(FontFiles, BuildReadsPlainAndGzippedFontsAndEngineFiles) {
  Table table = ScrambledTable(256, {0x41});
  Bytes psf = Psf2({}, table);
  WriteFileSafely(Path("font.psf"), psf);
  gzFile gz = gzopen(Path("font.psf.gz").c_str(), "wb9");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, psf.data(), unsigned(psf.size())), int(psf.size()));
  // Closing writes out what zlib still holds; until then the file is incomplete and the tool could
  // not read it.
  ASSERT_EQ(gzclose(gz), Z_OK);
  ASSERT_EQ(Run("build " + Path("font.psf.gz") + " " + Path("FROMGZ.BIN")), 0) << errors;
  // The whole of stderr is compared: one warning, with the path as it was given on the command
  // line.
  EXPECT_EQ(errors,
            "fonttool: warning: " + Path("font.psf.gz") +
                " lacks 1 of code page 437's characters, whose glyphs stay empty: 0x41 U+0041\n");
  ASSERT_EQ(Run("build " + Path("font.psf") + " " + Path("FROMPSF.BIN")), 0) << errors;
  Bytes built = ReadFileBytes(Path("FROMPSF.BIN"), fonttool::kFontFileLimit);
  EXPECT_EQ(ReadFileBytes(Path("FROMGZ.BIN"), fonttool::kFontFileLimit), built);
  EXPECT_EQ(built, fonttool::FontFileBytes(fonttool::ReadPsf(psf, "font.psf").glyphs));

  // An engine font file with a header of its own keeps its glyphs.
  Bytes other = fonttool::FontFileBytes(InOrder(9));
  // Without the PSF magic the file is known by its size of 2052 bytes alone. The output must carry
  // the usual header again, with the glyphs unchanged.
  other[0] = 'F', other[1] = 'N', other[2] = 'T', other[3] = '!';
  WriteFileSafely(Path("OTHER.BIN"), other);
  ASSERT_EQ(Run("build " + Path("OTHER.BIN") + " " + Path("NORMAL.BIN")), 0) << errors;
  EXPECT_EQ(ReadFileBytes(Path("NORMAL.BIN"), fonttool::kFontFileLimit),
            fonttool::FontFileBytes(InOrder(9)));
}

TEST_F(FontFiles, BuildTakesTheCodePageAndRefusesOneItDoesNotKnow) {
  Table table = ScrambledTable(256, {});
  // Glyph 7 already shows the character of code 7 * 7 + 3 = 52, the digit 4. With the second
  // character it serves two places in page 866.
  table[7].push_back(0x0416);  // Ж, 866's code 0x86
  Bytes psf = Psf2({}, table);
  WriteFileSafely(Path("cyr.psf"), psf);
  ASSERT_EQ(Run("build --codepage 866 " + Path("cyr.psf") + " " + Path("CYR.BIN")), 0) << errors;
  Bytes built = ReadFileBytes(Path("CYR.BIN"), fonttool::kFontFileLimit);
  EXPECT_EQ(built, fonttool::FontFileBytes(fonttool::ReadPsf(psf, "cyr.psf", 866).glyphs));
  Glyph zhe = Marked(7);
  EXPECT_EQ(Bytes(built.begin() + 4 + 8 * 0x86, built.begin() + 4 + 8 * 0x87),
            Bytes(zhe.begin(), zhe.end()));
  ASSERT_EQ(Run("sheet --codepage 852 " + Path("cyr.psf") + " " + Path("cyr.png")), 0) << errors;
  EXPECT_NE(errors.find("of code page 852's characters"), std::string::npos) << errors;
  // A number that is no known page, a number with a letter after it, and zero are refused alike,
  // with status 2 for a wrong command line.
  for (const char* page : {"1252", "85x", "0"}) {
    EXPECT_EQ(
        Run(std::string("build --codepage ") + page + " " + Path("cyr.psf") + " " + Path("NO.BIN")),
        2);
    EXPECT_NE(errors.find("fonttool: no code page " + std::string(page) + ": 437, 850, 852 or 866"),
              std::string::npos)
        << errors;
  }
  // The page is refused before any output is written.
  EXPECT_FALSE(std::filesystem::exists(Path("NO.BIN")));
}

TEST_F(FontFiles, ErrorsEndWithAMessageAndAStatus) {
  // One byte short of an engine font file, so neither its first bytes nor its size makes it a
  // font.
  WriteFileSafely(Path("text.txt"), Bytes(2051, 'x'));
  WriteFileSafely(Path("big.psf"), Psf1(256, {}, 16));
  // A valid ten-byte gzip header, then 0xFF, whose low three bits announce a block type that
  // deflate does not have.
  Bytes gz = {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03, 0xFF, 0xFF};
  WriteFileSafely(Path("broken.gz"), gz);
  WriteRgbPng(Path("small.png"), 64, 128, Bytes(64 * 128 * 3, 0));
  WriteFileSafely(Path("cut.png"), Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
  // Status 1 means that a file could not be used, status 2 that the command line was wrong and the
  // usage follows.
  struct Row {
    std::string arguments;
    int status;
    std::string error;
  } rows[] = {
      {"build " + Path("none.psf") + " " + Path("o.bin"), 1,
       "fonttool: cannot open " + Path("none.psf") + ": No such file or directory\n"},
      {"build " + Path("text.txt") + " " + Path("o.bin"), 1,
       "fonttool: cannot read " + Path("text.txt") +
           ": not a font: neither a PSF 1 or PSF 2 font "
           "(wrong magic), a PNG sheet, nor a 2,052-byte engine font file\n"},
      {"sheet " + Path("big.psf") + " " + Path("o.png"), 1,
       "fonttool: cannot read " + Path("big.psf") +
           ": its glyphs are 8x16 pixels; the engine's font, "
           "and so fonttool, takes 8x8 glyphs only\n"},
      {"build " + Path("broken.gz") + " " + Path("o.bin"), 1,
       "fonttool: cannot read " + Path("broken.gz") + ": its gzip data is damaged or cut short\n"},
      {"build " + Path("small.png") + " " + Path("o.bin"), 1,
       "fonttool: cannot read " + Path("small.png") +
           ": the sheet is 64x128 pixels; a font sheet is "
           "128x128, 16 by 16 glyphs of 8x8\n"},
      {"build " + Path("cut.png") + " " + Path("o.bin"), 1,
       "fonttool: cannot read " + Path("cut.png")},
      {"build " + Path("big.psf"), 2,
       "fonttool: build wants FONT and OUT\nusage: fonttool build FONT OUT.BIN\n"},
      {"convert a b", 2, "fonttool: no command convert\nusage: fonttool build FONT OUT.BIN\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Run(row.arguments), row.status) << row.arguments;
    // Compares the beginning only, as the rest of the usage text and the details about the cut PNG
    // may follow.
    EXPECT_EQ(errors.substr(0, row.error.size()), row.error) << row.arguments;
  }
  // No other test writes these two names, so a file here would come from one of the failed runs.
  EXPECT_FALSE(std::filesystem::exists(Path("o.bin")));
  EXPECT_FALSE(std::filesystem::exists(Path("o.png")));
}

TEST_F(FontFiles, HelpTellsTheSheetRule) {
  ASSERT_EQ(Run("--help"), 0);
  // Help is asked for, so it goes to stdout with status 0, unlike the usage text after a mistake.
  EXPECT_NE(output.find("0.299 red"), std::string::npos) << output;
  EXPECT_NE(output.find("glyph 16 is the menu cursor"), std::string::npos) << output;
}

}  // namespace
