// DecimalDigits against the same steps done in extended precision: random
// 64-bit significands, and products that land within a few units of the
// last place of a whole number, where the rounding decides the digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "script/digits.h"
#include "tests/script/x87.h"

namespace {

constexpr int kDigits = 30;

// The digit loop in long double arithmetic, one step at a time.
std::string StepByStep(long double d, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) {
    if (i > 0) d *= 10;
    int digit = static_cast<int>(d);
    digits += static_cast<char>('0' + digit);
    d -= digit;
  }
  return digits;
}

TEST(DecimalDigits, MatchTheExtendedPrecisionStepsOnRandomSignificands) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 extended type here";
  std::mt19937_64 random(20240501);
  for (int n = 0; n < 200000; ++n) {
    std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    long double d = std::ldexp(static_cast<long double>(significand), -63 + n % 4);
    if (d >= 10) continue;
    ASSERT_EQ(DecimalDigits(AsReal(d), kDigits).str(), StepByStep(d, kDigits))
        << std::hexfloat << d;
  }
}

TEST(DecimalDigits, MatchTheExtendedPrecisionStepsBelowOne) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 extended type here";
  // What FormatNumber hands over for 0: the rounding term on its own.
  long double r = 0.5L;
  for (int n = 0; n < 20; ++n, r /= 10)
    EXPECT_EQ(DecimalDigits(AsReal(r), kDigits).str(), StepByStep(r, kDigits));
  std::mt19937_64 random(7);
  for (int n = 0; n < 20000; ++n) {
    std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    long double d = std::ldexp(static_cast<long double>(significand), -64 - n % 80);
    ASSERT_EQ(DecimalDigits(AsReal(d), kDigits).str(), StepByStep(d, kDigits))
        << std::hexfloat << d;
  }
}

TEST(DecimalDigits, RoundProductsNextToAWholeNumberLikeTheExtendedType) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 extended type here";
  // d = 1 + f * 2^-63 where 10 f lies just off k * 2^63, so that rounding
  // the product to 64 bits decides between the digits k - 1 and k.
  const unsigned __int128 unit = static_cast<unsigned __int128>(1) << 63;
  int tried = 0;
  for (int k = 1; k <= 9; ++k) {
    for (int offset = -12; offset <= 12; ++offset) {
      unsigned __int128 product = k * unit + offset;
      if (product % 10 != 0 || product / 10 >= unit) continue;
      long double d =
          1 + std::ldexp(static_cast<long double>(static_cast<std::uint64_t>(product / 10)), -63);
      EXPECT_EQ(DecimalDigits(AsReal(d), kDigits).str(), StepByStep(d, kDigits))
          << k << " " << offset;
      ++tried;
    }
  }
  EXPECT_GT(tried, 20);
}

TEST(DecimalDigits, ZeroAndTheLimit) {
  EXPECT_EQ(DecimalDigits(ToReal(0), 5).str(), "00000");
  EXPECT_EQ(DecimalDigits(ToReal(9.5), 3).str(), "950");
  EXPECT_EQ(DecimalDigits(ToReal(1), 300).size(), 255u);
}

}  // namespace
