// Tests of the text helpers that readers apply to values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "deffile/texthelp.h"

namespace {

// Pins down the edge cases of the text helpers, for the most part with tables of input and
// expected output: trimming, number and quote clean-up, integer parsing and printing, changing an
// extension and the check for a file. The tests call the helpers directly and share no state, so
// their order does not matter. Table rows stream their input into the failure message, which names
// the row that failed.
TEST(Trim, RemovesBlanksAtBothEndsOnly) {
  EXPECT_EQ(Trim(" \t a b \t ").str(), "a b");
  EXPECT_EQ(Trim(" \t ").str(), "");
  EXPECT_EQ(Trim("\na\n").str(), "\na\n");
}

TEST(NormalizeNumber, DropsPlusAndLeadingZeros) {
  // An all-zero number keeps its last zero ("000" gives "0"), but a zero before other text goes
  // ("0x" gives "x"). The minus sign stays even before zero, and the zero in "$0F" is not a
  // leading one.
  const std::pair<const char*, const char*> cases[] = {
      {" +007 ", "7"}, {"-007", "-7"}, {"000", "0"},   {"-0", "-0"}, {"0", "0"},
      {"+", ""},       {"", ""},       {"$0F", "$0F"}, {"-", "-"},   {"0x", "x"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(NormalizeNumber(text).str(), expected) << text;
}

TEST(StripQuotes, DropsOneQuoteAtEachEnd) {
  // The two ends are handled separately, so "A\"" loses its one quote. A blank after the closing
  // quote shields it, and a lone quote is not counted twice.
  const std::pair<const char*, const char*> cases[] = {
      {"\"MAP1.MAP\"", "MAP1.MAP"}, {"\"", ""},   {"\"\"", ""},
      {"\"A.PCX\" ", "A.PCX\" "},   {"A\"", "A"}, {"plain", "plain"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(StripQuotes(text).str(), expected) << text;
}

TEST(Quote, AddsQuotesAndCutsAt255) {
  EXPECT_EQ(Quote("MAP1.MAP").str(), "\"MAP1.MAP\"");
  EXPECT_EQ(Quote("").str(), "\"\"");
  EXPECT_EQ(Quote(std::string(300, 'x')).size(), 255u);
}

TEST(StrToInt, ReadsWholeNumbersOrGivesZero) {
  // Blanks are allowed before the number but not after it. Values past the 32-bit range are
  // refused, not wrapped: "$FFFFFFFF" does not become -1. The count of digits does not matter, as
  // the long row ending in 42 shows.
  struct Case {
    const char* text;
    bool valid;
    std::int32_t value;
  } cases[] = {
      {"320", true, 320},
      {" \t-42", true, -42},
      {"+7", true, 7},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"-$10", true, -16},
      {"%101", true, 5},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$7FFFFFFF", true, 2147483647},
      {"000000000000000000042", true, 42},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$FFFFFFFF", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"320 ", false, 0},
      {"12a", false, 0},
      {"%102", false, 0},
      {"$", false, 0},
      {"-", false, 0},
      {"1.5", false, 0},
      {"0x10", false, 0},
      {"- 5", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects 99, so a refused text must really store 0 instead of leaving the variable
    // alone.
    std::int32_t value = 99;
    EXPECT_EQ(TryStrToInt(c.text, value), c.valid) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  }
}

TEST(IntToStr, WritesDecimalText) {
  EXPECT_EQ(IntToStr(0).str(), "0");
  EXPECT_EQ(IntToStr(320).str(), "320");
  EXPECT_EQ(IntToStr(-42).str(), "-42");
  EXPECT_EQ(IntToStr(INT32_MIN).str(), "-2147483648");
  EXPECT_EQ(StrToInt(IntToStr(INT32_MAX)), INT32_MAX);
}

TEST(ChangeExt, ReplacesTheExtensionOfTheLastComponent) {
  // The new extension goes in after the last dot, and no dot is added when there is none: "TILES"
  // with "ATR" gives "TILESATR". Dots in folder names or in ".." do not count, with either kind of
  // slash.
  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"MAP1.DEF", "MAP", "MAP1.MAP"},
      {"TILES", "ATR", "TILESATR"},
      {"A.B.C", "X", "A.B.X"},
      {"NAME.", "ATR", "NAME.ATR"},
      {"GFX.OLD/TILES1.PCX", "ATR", "GFX.OLD/TILES1.ATR"},
      {"../maps/MAP1", "MAP", "../maps/MAP1MAP"},
      {"..\\MAP1", "MAP", "..\\MAP1MAP"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangeExt(c.name, c.ext).str(), c.expected) << c.name;
}

TEST(FileExists, TrueOnlyForReadableFiles) {
  // Needs TEST_FIXTURES to be the folder that holds this source file.
  EXPECT_TRUE(FileExists(TEST_FIXTURES "/texthelp_test.cpp"));
  EXPECT_FALSE(FileExists(TEST_FIXTURES "/no such file.def"));
  EXPECT_FALSE(FileExists(TEST_FIXTURES));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
