// The portable extended type against the processor's x87 arithmetic, bit
// for bit, over random operands of every kind: doubles of all magnitudes,
// full 64-bit significands, denormals, the edges of both ranges, zeros,
// infinities and NaN, and pairs chosen to cancel or to sit a significand's
// width apart. EXTENDED_PAIRS sets how many operand pairs each test draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

#include "script/extended.h"
#include "tests/script/x87.h"

namespace {

int Pairs() {
  const char* text = std::getenv("EXTENDED_PAIRS");
  return text != nullptr ? std::atoi(text) : 300000;
}

Extended Make(std::uint64_t significand, int biased, bool negative) {
  return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)};
}

double DoubleOfBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::uint64_t BitsOfDouble(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// Random operands, each kind about as often as the others.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  Extended Next() {
    bool negative = (random_() & 1) != 0;
    std::uint64_t bits = random_();
    switch (random_() % 8) {
      case 0: return ExtendedFromDouble(DoubleOfBits(bits));  // any double
      case 1:
        return ExtendedFromDouble(std::ldexp(static_cast<double>(bits >> 11), Spread(70) - 53));
      case 2: return Make(bits | (std::uint64_t{1} << 63), 16383 + Spread(90), negative);
      case 3: return Make(bits | (std::uint64_t{1} << 63), Edge(), negative);
      case 4: return Make(bits >> (1 + random_() % 63), 0, negative);  // denormal
      case 5: return ExtendedFromInteger(static_cast<std::int64_t>(bits % 2001) - 1000);
      case 6: return Special(negative, bits);
      default: return Make(Short(bits) | (std::uint64_t{1} << 63), 16383 + Spread(40), negative);
    }
  }

  // A second operand that relates to the first as rounding finds hardest.
  Extended Partner(Extended a) {
    std::uint64_t bits = random_();
    int biased = a.signAndExponent & 0x7FFF;
    switch (random_() % 4) {
      case 0:
        return Make(a.significand ^ (bits & 0xFFF), biased, (bits >> 20 & 1) != 0);  // cancels
      case 1: return Make(bits | (std::uint64_t{1} << 63), Clamp(biased - 60 - Spread(8)), false);
      default: return Next();
    }
  }

 private:
  int Spread(int n) {
    return static_cast<int>(random_() % static_cast<std::uint64_t>(2 * n + 1)) - n;
  }
  int Edge() {
    return random_() % 2 == 0 ? 1 + static_cast<int>(random_() % 70)
                              : 0x7FFE - static_cast<int>(random_() % 70);
  }
  static int Clamp(int biased) { return biased < 1 ? 1 : biased > 0x7FFE ? 0x7FFE : biased; }
  // Few significant bits, so that products and sums are often exact or ties.
  std::uint64_t Short(std::uint64_t bits) {
    return bits & ~((std::uint64_t{1} << (random_() % 64)) - 1);
  }

  Extended Special(bool negative, std::uint64_t bits) {
    switch (bits % 5) {
      case 0: return Make(0, 0, negative);
      case 1: return Make(std::uint64_t{1} << 63, 0x7FFF, negative);  // infinity
      case 2:
        return Make((std::uint64_t{3} << 62) | (bits >> 8 & 0xFF), 0x7FFF, negative);  // quiet NaN
      case 3: return Make(std::uint64_t{3} << 62, 0x7FFF, negative);
      default: return Make(std::uint64_t{1} << 63, 16383 + (bits >> 8 & 1), negative);  // 1 or 2
    }
  }

  std::mt19937_64 random_;
};

using Binary = std::function<Extended(Extended, Extended)>;
using NativeBinary = std::function<long double(long double, long double)>;

void CheckBinary(const char* name, const Binary& portable, const NativeBinary& native,
                 std::uint64_t seed) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 extended type here";
  Operands operands(seed);
  for (int n = Pairs(); n > 0; --n) {
    Extended a = operands.Next(), b = operands.Partner(a);
    if (n % 2 == 0) std::swap(a, b);
    Extended expected = FromLongDouble(native(ToLongDouble(a), ToLongDouble(b)));
    Extended got = portable(a, b);
    ASSERT_TRUE(SameBits(got, expected))
        << name << " of " << std::hexfloat << ToLongDouble(a) << " and " << ToLongDouble(b)
        << ": got " << ToLongDouble(got) << " expected " << ToLongDouble(expected) << std::hex
        << " (bits " << got.significand << "/" << got.signAndExponent << " against "
        << expected.significand << "/" << expected.signAndExponent << ")";
  }
}

TEST(Extended, AddsSubtractsMultipliesAndDividesAsTheProcessorDoes) {
  CheckBinary("sum", std::plus<Extended>(), std::plus<long double>(), 1);
  CheckBinary("difference", std::minus<Extended>(), std::minus<long double>(), 2);
  CheckBinary("product", std::multiplies<Extended>(), std::multiplies<long double>(), 3);
  CheckBinary("quotient", std::divides<Extended>(), std::divides<long double>(), 4);
}

TEST(Extended, ComparesAsTheProcessorDoes) {
  auto compare = [](auto a, auto b) {
    return (a < b) + 2 * (a <= b) + 4 * (a == b) + 8 * (a != b) + 16 * (a > b) + 32 * (a >= b);
  };
  CheckBinary(
      "comparison", [&](Extended a, Extended b) { return ExtendedFromInteger(compare(a, b)); },
      [&](long double a, long double b) { return static_cast<long double>(compare(a, b)); }, 5);
}

TEST(Extended, TakesRootsAndIntegerPartsAsTheProcessorDoes) {
  CheckBinary(
      "square root", [](Extended a, Extended) { return ExtendedSqrt(a); },
      [](long double a, long double) { return std::sqrt(a); }, 6);
  CheckBinary(
      "integer part", [](Extended a, Extended) { return ExtendedTrunc(a); },
      [](long double a, long double) { return std::trunc(a); }, 7);
}

TEST(Extended, ConvertsFromAndToDoublesAsTheProcessorDoes) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 extended type here";
  Operands operands(8);
  std::mt19937_64 random(9);
  for (int n = Pairs(); n > 0; --n) {
    Extended a = operands.Next();
    double rounded = static_cast<double>(ToLongDouble(a));
    ASSERT_EQ(BitsOfDouble(ExtendedToDouble(a)), BitsOfDouble(rounded))
        << std::hexfloat << ToLongDouble(a);
    double d = DoubleOfBits(random());
    if (std::isnan(d))
      d = DoubleOfBits(BitsOfDouble(d) | (std::uint64_t{1} << 51));  // loading quiets it
    ASSERT_TRUE(SameBits(ExtendedFromDouble(d), FromLongDouble(static_cast<long double>(d))))
        << std::hexfloat << d;
    auto whole = static_cast<std::int64_t>(random() >> (random() % 64)) * (n % 2 == 0 ? 1 : -1);
    ASSERT_TRUE(
        SameBits(ExtendedFromInteger(whole), FromLongDouble(static_cast<long double>(whole))))
        << whole;
  }
}

// e^x for doubles over the whole range where the result is a finite
// nonzero double, and for small x, against the processor's long double exp
// rounded to a double. The portable exp is not the library's, so a rare
// difference is allowed; how rare is printed.
TEST(Extended, ExpMatchesTheLibrarysLongDoubleExpRoundedToADouble) {
  if (!kHaveX87) GTEST_SKIP() << "no x87 extended type here";
  std::mt19937_64 random(10);
  std::uniform_real_distribution<double> range(-746, 710), small(-1, 1);
  int differ = 0, pairs = Pairs();
  for (int n = 0; n < pairs; ++n) {
    double x =
        n % 3 == 0 ? std::ldexp(small(random), -static_cast<int>(random() % 70)) : range(random);
    double expected = static_cast<double>(std::exp(static_cast<long double>(x)));
    if (BitsOfDouble(ExtendedExp(x)) != BitsOfDouble(expected)) {
      ++differ;
      if (differ <= 5) std::printf("Exp(%a) gives %a, expected %a\n", x, ExtendedExp(x), expected);
    }
  }
  EXPECT_LE(differ, pairs / 10000) << "of " << pairs;
  std::printf("Exp: %d of %d differ\n", differ, pairs);
  for (double x : {0.0, -0.0, double{INFINITY}, -double{INFINITY}, double{NAN}, 1e-300, 710.0,
                   -746.0, 709.7, -745.0}) {
    EXPECT_EQ(BitsOfDouble(ExtendedExp(x)),
              BitsOfDouble(static_cast<double>(std::exp(static_cast<long double>(x)))))
        << x;
  }
}

}  // namespace
