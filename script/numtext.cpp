// Number text conversion in 80-bit extended precision: FormatNumber writes
// digits by scaling, adding a rounding term and peeling digits off one at a
// time; ParseNumber accumulates digits and scales by repeated tens.
#include "script/numtext.h"

#include "script/digits.h"
#include "script/real.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kFullLength = 23;   // length of the default exponent notation
constexpr int kLeastLength = 9;   // narrowest exponent notation
constexpr int kExponentPart = 5;  // "E", a sign and three digits
constexpr int kMostPrecision = kFullLength - kExponentPart - 3;  // 15
constexpr int kExponentDigits = 3;
constexpr int kMostAppendedZeros = 40;
// For a double d, d > 1e35 and d < 1e-35 hold exactly when they hold for
// the extended values of these literals.
constexpr double kHugeMagnitude = 1e35;
constexpr double kTinyMagnitude = 1e-35;
const Real kRealZero = ToReal(0), kRealOne = ToReal(1), kRealTen = ToReal(10);

// Puts spaces before text to make it `width` bytes long; like every Str255
// the result keeps only its first 255 bytes.
Str255 PadLeft(std::string_view text, std::int32_t width) {
  Str255 out;
  for (std::int32_t n = width - static_cast<std::int32_t>(text.size());
       n > 0 && out.size() < Str255::kCapacity; --n) {
    out.push_back(' ');
  }
  out.append(text);
  return out;
}

// A number scaled to one digit before the point, with its power of ten.
struct Scaled {
  Real d;
  int exponent;
};

// Powers of ten and rounding terms, built once by the same repeated
// multiplications and divisions by ten that the steps spell out, so that a
// lookup gives exactly the value of the loop. A finite double has its
// exponent between -324 and 308, so no step needs more than kTenSteps.
constexpr int kTenSteps = 400;

struct TenTables {
  Real power[kTenSteps];     // 1 multiplied by ten k times
  Real halfDown[kTenSteps];  // 0.5 divided by ten k times
  Real halfUp[kTenSteps];    // 0.5 multiplied by ten k times
  Real fraction[kTenSteps];  // 0.1 divided by ten k times: the weight of a decimal

  TenTables() {
    power[0] = kRealOne;
    halfDown[0] = halfUp[0] = ToReal(0.5);
    fraction[0] = kRealOne / kRealTen;  // the extended value of the literal 0.1
    for (int k = 1; k < kTenSteps; ++k) {
      power[k] = power[k - 1] * kRealTen;
      halfDown[k] = halfDown[k - 1] / kRealTen;
      halfUp[k] = halfUp[k - 1] * kRealTen;
      fraction[k] = fraction[k - 1] / kRealTen;
    }
  }
};

const TenTables kTen;

Real Entry(const Real (&table)[kTenSteps], int k) { return table[std::min(k, kTenSteps - 1)]; }

// About log10 of d (a double of 1 or more), from its binary exponent; off
// by at most one.
int DecimalExponentGuess(double d) {
  constexpr int kExponentShift = 52, kExponentBias = 1023;
  constexpr int kLog10Of2Times4096 = 1233;
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  int binary = static_cast<int>(bits >> kExponentShift) - kExponentBias;
  return binary * kLog10Of2Times4096 >> 12;
}

// Scales d to one digit before the point: divides once by the largest power
// of ten (built by repeated multiplication) not above it, or multiplies by
// ten until it reaches 1. Zero stays 0 with exponent 0.
Scaled ScaleToOneDigit(Real d) {
  if (d >= kRealTen) {
    int exponent = DecimalExponentGuess(RealToDouble(d));
    while (exponent + 1 < kTenSteps && kTen.power[exponent + 1] <= d) ++exponent;
    while (kTen.power[exponent] > d) --exponent;
    return {d / kTen.power[exponent], exponent};
  }
  int exponent = 0;
  while (d < kRealOne && d != kRealZero) {
    d *= kRealTen;
    --exponent;
  }
  return {d, exponent};
}

// The half unit of the last digit kept: 0.5 scaled by the number of digits
// that will be written after the first one.
Real RoundingTerm(int decimals, int precision, int exponent) {
  if (decimals < 0) return Entry(kTen.halfDown, precision);
  int n = exponent + decimals;
  return n < 0 ? Entry(kTen.halfUp, -n) : Entry(kTen.halfDown, n);
}

// The digits that FormatNumber writes: those worked out, then zeros up to
// the precision + 1 digits that the text holds.
struct DigitRow {
  Str255 digits;
  // The digit at index i, 0 beyond those worked out.
  char operator[](std::size_t i) const { return i < digits.size() ? digits[i] : '0'; }
};

// Exponent notation: the sign (a space for a number that is not negative),
// the first digit, a point, precision more digits, and "E", the exponent's
// sign and three digits.
void ExponentNotation(Str255& text, const DigitRow& row, int precision, int exponent,
                      bool negative) {
  text = negative ? "-" : " ";
  text.push_back(row[0]);
  text.push_back('.');
  for (int i = 1; i <= precision; ++i) text.push_back(row[static_cast<std::size_t>(i)]);
  text.push_back('E');
  text.push_back(exponent < 0 ? '-' : '+');
  int magnitude = exponent < 0 ? -exponent : exponent;
  char digits[kExponentDigits];
  for (int i = kExponentDigits - 1; i >= 0; --i, magnitude /= 10) {
    digits[i] = static_cast<char>('0' + magnitude % 10);
  }
  text.append(std::string_view(digits, kExponentDigits));
}

// Fixed-point notation: "-" for a negative number, the digits before the
// point (a single 0 below 1), and `decimals` digits after it (none and no
// point for 0), zeros standing for the digits beyond the row and, below 1,
// between the point and the first digit. False when more than
// kMostAppendedZeros zeros would have to follow the row's last digit.
bool FixedNotation(Str255& text, const DigitRow& row, int precision, int exponent, int decimals,
                   bool negative) {
  text = negative ? "-" : "";
  if (exponent >= 0 && exponent + decimals + 1 - precision > kMostAppendedZeros) return false;
  int whole = exponent >= 0 ? exponent + 1 : 1;
  // The row's digit at a place counted from the first digit before the point.
  auto at = [&](int place) {
    int index = exponent >= 0 ? place : place + exponent;
    return index < 0 ? '0' : row[static_cast<std::size_t>(index)];
  };
  for (int place = 0; place < whole; ++place) text.push_back(at(place));
  if (decimals > 0) text.push_back('.');
  for (int place = whole; place < whole + decimals; ++place) text.push_back(at(place));
  return true;
}

// The written form of an infinity or NaN.
std::string_view NonFiniteText(double x) {
  if (std::isnan(x)) return "NaN";
  return x < 0 ? "-Inf" : "Inf";
}

}  // namespace

namespace {

// The width, the number of digits after the first and the decimals that a
// request comes to: decimals are limited to 15; exponent notation, and
// numbers of extreme magnitude, are at least 9 wide and show as many digits
// as a width below the full length leaves room for.
struct Shape {
  std::int32_t width;
  int precision;
  std::int32_t decimals;
};

Shape ShapeOf(double d, std::int32_t width, std::int32_t decimals) {
  Shape shape{width, kMostPrecision, std::min(decimals, std::int32_t{kMostPrecision})};
  if (decimals < 0 || (d != 0 && (d > kHugeMagnitude || d < kTinyMagnitude))) {
    if (shape.width >= 0 && shape.width < kLeastLength) shape.width = kLeastLength;
    if (shape.width > 0 && shape.width < kFullLength)
      shape.precision = shape.width - kFullLength + kMostPrecision;
  }
  return shape;
}

// d with one digit before the point and the rounding term added.
Scaled Rounded(Real d, const Shape& shape) {
  Scaled s = ScaleToOneDigit(d);
  s.d += RoundingTerm(shape.decimals, shape.precision, s.exponent);
  while (s.d >= kRealTen) {
    s.d /= kRealTen;
    ++s.exponent;
  }
  return s;
}

// How many digits the text will show: all in exponent notation; in
// fixed-point notation exponent + 1 + decimals, the others being cut off
// unseen (so they need not be worked out).
int ShownDigits(const Shape& shape, int exponent) {
  if (shape.decimals < 0) return shape.precision + 1;
  return std::clamp(exponent + 1 + shape.decimals, 1, shape.precision + 1);
}

}  // namespace

Str255 FormatNumber(double x, std::int32_t width, std::int32_t decimals) {
  if (width == kDefaultWidth) width = kFullLength;
  if (!std::isfinite(x)) return PadLeft(NonFiniteText(x), width);
  bool negative = std::signbit(x);
  double d = std::fabs(x);
  Shape shape = ShapeOf(d, width, decimals);
  Scaled s = Rounded(ToReal(d), shape);
  DigitRow row{DecimalDigits(s.d, ShownDigits(shape, s.exponent))};
  Str255 text;
  if (shape.decimals < 0) {
    ExponentNotation(text, row, shape.precision, s.exponent, negative);
  } else if (!FixedNotation(text, row, shape.precision, s.exponent, shape.decimals, negative)) {
    return FormatNumber(x, width, -1);  // too many zeros for fixed point
  }
  if (shape.width > static_cast<std::int32_t>(text.size())) text = PadLeft(text, shape.width);
  return text;
}

namespace {

constexpr int kMostExponent = 1000000;  // further digits change nothing
// Beyond these the value rounds to infinity or to zero as a double, and
// scaling it further by ten changes neither.
const Real kAboveDoubles = ToReal(DBL_MAX) * ToReal(2);
const Real kBelowDoubles = ToReal(DBL_TRUE_MIN) / ToReal(4);

constexpr std::uint64_t kMostExactWhole = (INT64_MAX - 9) / 10;  // whole stays an int64

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Real DigitValue(char digit) { return RealFromInteger(digit - '0'); }

// Multiplies (or divides) value by ten n times, stopping early once the
// result can no longer change what rounding to a double gives.
Real ScaleByTens(Real value, int n, bool down) {
  for (int i = 0; i < n && value != kRealZero; ++i) {
    if (down) {
      value /= kRealTen;
      if (value < kBelowDoubles) return kRealZero;
    } else {
      value *= kRealTen;
      if (value > kAboveDoubles) return value;
    }
  }
  return value;
}

// Reads the exponent after "E" or "e" at text[i]: an optional sign and at
// least one digit. Returns false when no digit follows.
bool ReadExponent(std::string_view text, std::size_t& i, Real& value) {
  bool down = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) down = text[i++] == '-';
  if (i >= text.size() || !IsDigit(text[i])) return false;
  int n = 0;
  while (i < text.size() && IsDigit(text[i])) {
    n = std::min(n * 10 + (text[i++] - '0'), kMostExponent);
  }
  value = ScaleByTens(value, n, down);
  return true;
}

// Reads digits with an optional fraction at text[i]. Returns false when
// there is no digit either before or after the point.
bool ReadMantissa(std::string_view text, std::size_t& i, Real& value) {
  bool anyDigit = false;
  // Whole numbers below 2^64 are exact in the extended type, so the first
  // digits are gathered in an integer, which gives the same value faster.
  std::uint64_t whole = 0;
  for (; i < text.size() && IsDigit(text[i]) && whole <= kMostExactWhole; ++i, anyDigit = true) {
    whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  value = RealFromInteger(static_cast<std::int64_t>(whole));
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * kRealTen + DigitValue(text[i]);
  }
  if (i < text.size() && text[i] == '.') {
    Real f = kTen.fraction[0];
    ++i;
    for (int k = 1; i < text.size() && IsDigit(text[i]); ++i, ++k, anyDigit = true) {
      value += DigitValue(text[i]) * f;
      f = k < kTenSteps ? kTen.fraction[k] : f / kRealTen;  // the table holds the same divisions
    }
  }
  return anyDigit;
}

// A text of 1 to 19 digits and nothing else, the most common number
// literal: the whole number is exact in an integer as in the extended type,
// and rounds to the same double from either.
bool ReadWholeNumber(std::string_view text, double& value) {
  constexpr std::size_t kMostWholeDigits = 19;
  if (text.empty() || text.size() > kMostWholeDigits) return false;
  std::uint64_t whole = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
  }
  value = static_cast<double>(whole);
  return true;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  constexpr ParsedNumber kInvalid{0, false};
  if (double whole; ReadWholeNumber(text, whole)) return {whole, true};
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  Real value = kRealZero;
  if (!ReadMantissa(text, i, value)) return kInvalid;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (!ReadExponent(text, i, value)) return kInvalid;
  }
  if (i != text.size()) return kInvalid;
  double result = RealToDouble(negative ? -value : value);
  if (std::isinf(result)) return kInvalid;
  return {result, true};
}
