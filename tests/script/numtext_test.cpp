// FormatNumber and ParseNumber: exact texts in both notations, at the
// extreme magnitudes, and the texts that do and do not read as numbers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>

#include "script/numtext.h"
#include "tests/script/x87.h"

namespace {

struct FormatCase {
  double x;
  std::int32_t width;
  std::int32_t decimals;
  std::string text;
};

std::string Zeros(int n) { return std::string(static_cast<std::size_t>(n), '0'); }
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(FormatNumber, WritesTheDigitsTheRulesGive) {
  const FormatCase cases[] = {
      // Fixed point, two decimals: what every number value shows.
      {3, 1, 2, "3.00"},
      {-0.5, 1, 2, "-0.50"},
      {0, 1, 2, "0.00"},
      {-0.0, 1, 2, "-0.00"},
      {0.005, 1, 2, "0.01"},
      {0.004, 1, 2, "0.00"},
      {12.345, 1, 2, "12.35"},
      {99.995, 1, 2, "100.00"},
      // Halves: away from zero when the rounding term is exact, cut when not.
      {2.5, 1, 0, "3"},
      {-2.5, 1, 0, "-3"},
      {0.4, 1, 0, "0"},
      {0.125, 1, 2, "0.12"},
      {3.25, 8, 1, "     3.2"},
      // Decimals are limited to 15.
      {0.1, 1, 20, "0.100000000000000"},
      {123.456, 1, 15, "123.456000000000000"},
      // Exponent notation.
      {12.5, kDefaultWidth, -1, " 1.250000000000000E+001"},
      {-12.5, kDefaultWidth, -1, "-1.250000000000000E+001"},
      {0, kDefaultWidth, -1, " 0.000000000000000E+000"},
      {12.5, 10, -1, " 1.25E+001"},
      {12.5, 0, -1, " 1.2E+001"},
      {12.5, 8, -1, " 1.2E+001"},
      {12.5, 30, -1, Spaces(7) + " 1.250000000000000E+001"},
      {12.5, -5, -1, " 1.250000000000000E+001"},
      {1e300, kDefaultWidth, -1, " 1.000000000000000E+300"},
      {1e-300, kDefaultWidth, -1, " 1.000000000000000E-300"},
      {DBL_MAX, kDefaultWidth, -1, " 1.797693134862316E+308"},
      {DBL_MIN, kDefaultWidth, -1, " 2.225073858507201E-308"},
      {4.9406564584124654e-324, kDefaultWidth, -1, " 4.940656458412465E-324"},
      // Past 16 significant digits: the first 16, cut, then zeros.
      {1e20, 1, 2, "1" + Zeros(20) + ".00"},
      {12345678901234567890.0, 1, 2, "1234567890123456" + Zeros(4) + ".00"},
      // Beyond 1e35 and below 1e-35 only width - 7 digits, at least 9 wide.
      {2e35, 1, 2, "19" + Zeros(34) + ".00"},
      {1e-40, 1, 2, Spaces(5) + "0.00"},
      {-1e-40, 1, 2, Spaces(4) + "-0.00"},
      {4.9406564584124654e-324, 1, 0, Spaces(8) + "0"},
      // Up to 40 appended zeros stay fixed point; more give exponent notation.
      {9.9e38, 1, 2, "98" + Zeros(37) + ".00"},
      {2e39, 1, 2, " 2.0E+039"},
      {DBL_MAX, 1, 2, " 1.8E+308"},
      {-DBL_MAX, 1, 2, "-1.8E+308"},
      {2e39, 12, 2, "19999" + Zeros(35) + ".00"},  // five digits leave 35 to append
      {2e45, 12, 2, " 2.0000E+045"},
      // Infinities and NaN, padded like any other text.
      {INFINITY, 1, 2, "Inf"},
      {-INFINITY, kDefaultWidth, -1, Spaces(19) + "-Inf"},
      {NAN, 5, 2, "  NaN"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.x, c.width, c.decimals).str(), c.text)
        << c.x << " width " << c.width << " decimals " << c.decimals;
  }
}

TEST(FormatNumber, PaddingPastTheTextLengthKeepsTheFirst255Bytes) {
  EXPECT_EQ(FormatNumber(1, 255, 2).str(), Spaces(251) + "1.00");
  EXPECT_EQ(FormatNumber(1, 300, 2).str(), Spaces(255));
  EXPECT_EQ(FormatNumber(1, 2147483647, 2).str(), Spaces(255));
}

struct ParseCase {
  const char* text;
  double value;
  bool ok;
};

TEST(ParseNumber, ReadsWholeTextsOnly) {
  const ParseCase cases[] = {
      {" 12", 12, true},
      {"\t7", 7, true},
      {"-3.5", -3.5, true},
      {"+.5", 0.5, true},
      {"5.", 5, true},
      {"1e3", 1000, true},
      {"2.5E-2", 0.025, true},
      {"0.1", 0.1, true},
      {"1.7976931348623157e308", DBL_MAX, true},
      {"4.9406564584124654e-324", 4.9406564584124654e-324, true},
      {"1e-400", 0, true},
      {"0e999999999999", 0, true},
      {"", 0, false},
      {".", 0, false},
      {"12 ", 0, false},
      {"- 5", 0, false},
      {"1e", 0, false},
      {"1e+", 0, false},
      {"0x10", 0, false},
      {"1,5", 0, false},
      // Too large for a double: rejected like any other invalid text.
      {"1e400", 0, false},
      {"1.7976931348623159e308", 0, false},
      {"-1e999999999999", 0, false},
  };
  for (const ParseCase& c : cases) {
    ParsedNumber n = ParseNumber(c.text);
    EXPECT_EQ(n.ok, c.ok) << '"' << c.text << '"';
    EXPECT_EQ(n.value, c.value) << '"' << c.text << '"';
  }
}

// A number text of digits, a point and digits, read one digit at a time in
// extended precision.
double StepByStepValue(const std::string& text) {
  long double value = 0, f = 0.1L;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '.'; ++i) value = value * 10 + (text[i] - '0');
  for (++i; i < text.size(); ++i, f /= 10) value += (text[i] - '0') * f;
  return static_cast<double>(value);
}

TEST(ParseNumber, ReadsLongDigitStringsOneDigitAtATime) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 extended type here";
  std::mt19937 random(99);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    for (int k = 1 + n % 40; k > 0; --k) text += static_cast<char>('0' + random() % 10);
    if (n % 3 == 0) text += "." + std::to_string(random());
    ParsedNumber parsed = ParseNumber(text);
    ASSERT_TRUE(parsed.ok) << text;
    ASSERT_EQ(parsed.value, StepByStepValue(text)) << text;
  }
}

TEST(ParseNumber, KeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(ParseNumber("-0").value));
  EXPECT_FALSE(std::signbit(ParseNumber("0").value));
}

}  // namespace
