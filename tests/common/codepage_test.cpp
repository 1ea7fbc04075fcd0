// The code pages' tables against the C library's iconv, and UTF-8 text
// turned into a page's bytes with the faults it holds.
#include "common/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace {

using codepage::Fault;

// What glibc's iconv makes of one byte of the page, as UTF-8; empty when
// it has no such page or no character for the byte.
std::string IconvCharacter(int page, std::uint8_t byte) {
  // The target encoding comes first in iconv_open, so this converts from the page, such as
  // "CP437", to UTF-8.
  iconv_t cd = iconv_open("UTF-8", ("CP" + std::to_string(page)).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(byte)};
  // A UTF-8 character takes at most four bytes, so one input byte cannot fill this buffer. No
  // terminator is written; the result's length comes from how far iconv moves outAt.
  char out[8];
  char* inAt = in;
  char* outAt = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  std::size_t done = iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(cd);
  return done == static_cast<std::size_t>(-1) ? std::string() : std::string(out, outAt);
}

// Only codes from 128 up are compared, since below 32 iconv gives control characters where the
// pages hold glyphs, such as U+25BA at code 16.
TEST(CodePage, UpperHalvesAreThoseOfTheCLibrarysIconv) {
  for (int page : codepage::kPages) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 128; code < 256; ++code) {
      auto byte = static_cast<std::uint8_t>(code);
      EXPECT_EQ(codepage::EncodeUtf8(codepage::CharacterOf(page, byte)), IconvCharacter(page, byte))
          << "code page " << page << " code " << code;
    }
  }
}

TEST(CodePage, EveryPageKeepsTheWindowsGlyphsAndAscii) {
  for (int page : codepage::kPages) {
    EXPECT_EQ(codepage::CharacterOf(page, 16), U'\u25BA') << page;  // the menu cursor
    EXPECT_EQ(codepage::CharacterOf(page, 30), U'\u25B2') << page;  // the page markers
    EXPECT_EQ(codepage::CharacterOf(page, 31), U'\u25BC') << page;
    EXPECT_EQ(codepage::CharacterOf(page, 0), U'\0') << page;
    // Code 127 is left out: the pages have a glyph there, not the ASCII control character.
    for (int code = 32; code < 127; ++code) {
      EXPECT_EQ(codepage::CharacterOf(page, std::uint8_t(code)), char32_t(code)) << page;
    }
  }
  EXPECT_TRUE(codepage::IsPage(852));
  EXPECT_FALSE(codepage::IsPage(1252));
}

TEST(CodePage, EveryCharacterOfAPageBecomesItsCode) {
  for (int page : codepage::kPages) {
    codepage::Encoder encoder(page);
    for (int code = 1; code < 256; ++code) {
      auto byte = static_cast<std::uint8_t>(code);
      std::string bytes = encoder.Encode(codepage::EncodeUtf8(codepage::CharacterOf(page, byte)));
      ASSERT_EQ(bytes.size(), 1u) << page << " " << code;
      // The pilcrow and the section sign of codes 20 and 21 are also in the
      // upper half of some pages, and become the upper code there.
      EXPECT_EQ(codepage::CharacterOf(page, std::uint8_t(bytes[0])),
                codepage::CharacterOf(page, byte))
          << page << " " << code;
      // An upper code must come back unchanged, while a lower one may move: on page 850 the
      // pilcrow of code 20 becomes 0xF4.
      if (code >= 128) {
        EXPECT_EQ(std::uint8_t(bytes[0]), byte) << page << " " << code;
      }
    }
  }
}

TEST(CodePage, TextBecomesBytesWithEachFaultAtItsLineAndColumn) {
  struct Row {
    int page;
    std::string utf8;
    std::string bytes;
    // Each fault gives line, column, malformed, character and first byte. Columns count
    // characters, not bytes: in "Łódź" the ź starts at the sixth byte but is reported at column 4.
    // A sequence cut short, such as E2 82, is one fault and one "?", whereas C0 AF, which can
    // start no character, gives one for each byte.
    std::vector<Fault> faults;
  } rows[] = {
      {437, "Grüße, Fenn!", "Gr\x81\xE1\x65, Fenn!", {}},
      {850, "Ø ø ¶", "\x9D \x9B \xF4", {}},
      {852, "Łódź", "\x9D\xA2\x64\xAB", {}},
      {866, "Привет", "\x8F\xE0\xA8\xA2\xA5\xE2", {}},
      {437, "\tkey 1\r\n\x01\x7F", "\tkey 1\r\n\x01\x7F", {}},
      {437, "☺ ▲▼ ⌂", "\x01 \x1E\x1F \x7F", {}},
      {437, "\xEF\xBB\xBF#map", "#map", {}},
      {437, "a\xEF\xBB\xBF", "a?", {{1, 2, false, 0xFEFF, 0xEF}}},
      {437, "Łódź", "?\xA2\x64?", {{1, 1, false, 0x141, 0xC5}, {1, 4, false, 0x17A, 0xC5}}},
      {437, "ab\nc€d", "ab\nc?d", {{2, 2, false, 0x20AC, 0xE2}}},
      {437, "x\xC3(", "x?(", {{1, 2, true, 0, 0xC3}}},
      {437, "\xE2\x82x", "?x", {{1, 1, true, 0, 0xE2}}},
      {437, "\x80\x80", "??", {{1, 1, true, 0, 0x80}, {1, 2, true, 0, 0x80}}},
      {437, "\xC0\xAF", "??", {{1, 1, true, 0, 0xC0}, {1, 2, true, 0, 0xAF}}},
      {437,
       "\xED\xA0\x80!",
       "???"
       "!",
       {{1, 1, true, 0, 0xED}, {1, 2, true, 0, 0xA0}, {1, 3, true, 0, 0x80}}},
      {437,
       "\xF4\x90\x80\x80",
       "????",
       {{1, 1, true, 0, 0xF4},
        {1, 2, true, 0, 0x90},
        {1, 3, true, 0, 0x80},
        {1, 4, true, 0, 0x80}}},
      {437, "end\xF0\x9F\x98", "end?", {{1, 4, true, 0, 0xF0}}},
      {437, "😀", "?", {{1, 1, false, 0x1F600, 0xF0}}},
  };
  for (const Row& row : rows) {
    std::vector<Fault> faults;
    EXPECT_EQ(codepage::Encoder(row.page).Encode(row.utf8, &faults), row.bytes) << row.utf8;
    // The sizes must agree before the loop, which indexes both lists by the same i.
    ASSERT_EQ(faults.size(), row.faults.size()) << row.utf8;
    for (std::size_t i = 0; i < faults.size(); ++i) {
      EXPECT_EQ(faults[i].line, row.faults[i].line) << row.utf8;
      EXPECT_EQ(faults[i].column, row.faults[i].column) << row.utf8;
      EXPECT_EQ(faults[i].malformed, row.faults[i].malformed) << row.utf8;
      // A malformed sequence has no character to name, so the 0 in those rows is not compared.
      if (!faults[i].malformed) {
        EXPECT_EQ(faults[i].character, row.faults[i].character) << row.utf8;
      }
      EXPECT_EQ(faults[i].byte, row.faults[i].byte) << row.utf8;
    }
  }
}

TEST(CodePage, FaultsAreDescribedWithTheCharacterOrTheByte) {
  EXPECT_EQ(codepage::Describe({1, 3, false, 0x142, 0xC5}, 437),
            "the character \"ł\" (U+0142) is not in code page 437");
  EXPECT_EQ(codepage::Describe({1, 3, true, 0, 0xC3}, 850), "malformed UTF-8 (byte 0xC3)");
  EXPECT_EQ(codepage::EncodeUtf8(0x1F600), "😀");
  // E2 announces three bytes and only two are there, so the result is cut as well as invalid, and
  // its length spans both bytes. That is why Encode puts a single "?" for them.
  codepage::Decoded cut = codepage::DecodeUtf8("\xE2\x82");
  EXPECT_FALSE(cut.valid);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.length, 2u);
}

}  // namespace
