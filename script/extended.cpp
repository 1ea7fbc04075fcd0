// Extended-precision arithmetic on 128-bit integers. Each operation unpacks
// its operands to a sign, a power of two and a normalised 64-bit
// significand, forms the exact result (or, for division and the square
// root, enough of it with a bit that marks a nonzero remainder), and rounds
// that once, as the processor does, to the 64-bit significand or to a
// denormal.
#include "script/extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

using U128 = unsigned __int128;
using S128 = __int128;

constexpr int kBias = kExtendedBias;
constexpr int kMaxBiased = kExtendedExponentMask;
constexpr int kLeastExponent = 1 - kBias;  // of the smallest normal number
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr int kSignificandBits = 64;

enum class Kind { kZero, kFinite, kInfinite, kNaN };

// A finite nonzero value is significand * 2^(exponent - 63) with the top bit
// of the significand set, denormals included.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
  Kind kind;
};

Unpacked Unpack(Extended x) {
  bool negative = (x.signAndExponent & kSignBit) != 0;
  int biased = x.signAndExponent & kMaxBiased;
  if (biased == kMaxBiased) {
    return {negative, 0, x.significand, (x.significand << 1) == 0 ? Kind::kInfinite : Kind::kNaN};
  }
  if (x.significand == 0) return {negative, 0, 0, Kind::kZero};
  int shift = std::countl_zero(x.significand);  // above 0 for denormals only
  return {negative, (biased == 0 ? 1 : biased) - kBias - shift, x.significand << shift,
          Kind::kFinite};
}

Extended Pack(bool negative, int biased, std::uint64_t significand) {
  return {significand, static_cast<std::uint16_t>((negative ? kSignBit : 0) | biased)};
}

Extended Zero(bool negative) { return Pack(negative, 0, 0); }
Extended Infinity(bool negative) { return Pack(negative, kMaxBiased, kIntegerBit); }
// What an invalid operation gives: the negative quiet NaN.
Extended DefaultNaN() { return Pack(true, kMaxBiased, kIntegerBit | kQuietBit); }
Extended Quiet(Extended x) { return {x.significand | kQuietBit, x.signAndExponent}; }

// The NaN that an operation with a NaN operand gives: a quiet one before a
// signalling one, of two alike the one with the larger significand.
Extended PassNaN(Extended a, Extended b, const Unpacked& ua, const Unpacked& ub) {
  if (ua.kind != Kind::kNaN) return Quiet(b);
  if (ub.kind != Kind::kNaN) return Quiet(a);
  bool aQuiet = (a.significand & kQuietBit) != 0, bQuiet = (b.significand & kQuietBit) != 0;
  if (aQuiet != bQuiet) return aQuiet ? a : b;
  if (a.significand != b.significand) return Quiet(a.significand > b.significand ? a : b);
  return Quiet((a.signAndExponent & kSignBit) == 0 ? a : b);
}

// m / 2^cut rounded to a whole number, halves to even (cut at least 1).
U128 ShiftRounded(U128 m, int cut) {
  if (cut > 128) return 0;
  if (cut == 128) return m > (U128{1} << 127) ? 1 : 0;
  U128 q = m >> cut, rest = m - (q << cut), half = U128{1} << (cut - 1);
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  return q;
}

// m * 2^power (m not 0) rounded to the extended type: to 64 significant
// bits, to fewer below the normal range, to infinity above it.
Extended Round(bool negative, int power, U128 m) {
  int length = BitLength(m);
  int top = power + length - 1;
  int keep = top < kLeastExponent ? kSignificandBits - (kLeastExponent - top) : kSignificandBits;
  int cut = length - keep;
  if (cut > 0) {
    m = ShiftRounded(m, cut);
  } else {
    m <<= -cut;
  }
  power += cut;
  if (m >> kSignificandBits != 0) {  // rounded up to the next power of two
    m >>= 1;
    ++power;
  }
  if (m == 0) return Zero(negative);
  int biased = (m >> 63) != 0 ? power + 63 + kBias : 0;
  if (biased >= kMaxBiased) return Infinity(negative);
  return Pack(negative, biased, static_cast<std::uint64_t>(m));
}

// |a| + |b| or |a| - |b| (for |a| >= |b|, both finite and nonzero), with the
// sign of a. The smaller is aligned 63 bits above its lowest bit; bits
// shifted out of it leave a 1 in the lowest place, far below the rounding.
Extended AddMagnitudes(const Unpacked& a, const Unpacked& b, bool subtract) {
  int distance = a.exponent - b.exponent;
  U128 x = U128{a.significand} << 63, y = U128{b.significand} << 63;
  if (distance >= 127) {
    y = 1;
  } else if (distance > 0) {
    U128 lost = y & ((U128{1} << distance) - 1);
    y = (y >> distance) | (lost != 0 ? 1 : 0);
  }
  U128 sum = subtract ? x - y : x + y;
  if (sum == 0) return Zero(false);
  return Round(a.negative, a.exponent - 126, sum);
}

bool LessInMagnitude(const Unpacked& a, const Unpacked& b) {
  return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

Extended Sum(Extended a, Extended b) {
  Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.kind == Kind::kNaN || ub.kind == Kind::kNaN) return PassNaN(a, b, ua, ub);
  if (ua.kind == Kind::kInfinite || ub.kind == Kind::kInfinite) {
    if (ua.kind == ub.kind && ua.negative != ub.negative) return DefaultNaN();
    return ua.kind == Kind::kInfinite ? a : b;
  }
  if (ua.kind == Kind::kZero) return ub.kind == Kind::kZero ? Zero(ua.negative && ub.negative) : b;
  if (ub.kind == Kind::kZero) return a;
  if (LessInMagnitude(ua, ub)) std::swap(ua, ub);
  return AddMagnitudes(ua, ub, ua.negative != ub.negative);
}

// A finite nonzero x as a signed whole number times 2^power, for the
// fixed-point work of ExtendedExp: power is -kExpPoint.
constexpr int kExpPoint = 116;

S128 ToFixedPoint(double x) {
  Unpacked u = Unpack(ExtendedFromDouble(x));
  int shift = u.exponent - 63 + kExpPoint;
  U128 magnitude = shift >= 0    ? U128{u.significand} << shift
                   : shift > -64 ? U128{u.significand} >> -shift
                                 : 0;
  return u.negative ? -static_cast<S128>(magnitude) : static_cast<S128>(magnitude);
}

// (a * b) / 2^kExpPoint for a, b below 2^118.
U128 FixedProduct(U128 a, U128 b) {
  auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
  auto b1 = static_cast<std::uint64_t>(b >> 64), b0 = static_cast<std::uint64_t>(b);
  U128 low = U128{a0} * b0, middle = U128{a1} * b0 + U128{a0} * b1, high = U128{a1} * b1;
  U128 lowSum = (low >> 64) + static_cast<std::uint64_t>(middle);
  U128 top = high + (middle >> 64) + (lowSum >> 64);  // the product divided by 2^128
  U128 bottom = (lowSum << 64) | static_cast<std::uint64_t>(low);
  return (top << (128 - kExpPoint)) | (bottom >> kExpPoint);
}

// e^r for 0 <= r < ln 2, both in fixed point, by the Taylor series in
// Horner form: its 30th term is below 2^-124.
U128 FixedExp(U128 r) {
  constexpr int kTerms = 30;
  const U128 one = U128{1} << kExpPoint;
  U128 sum = one;
  for (int n = kTerms; n >= 1; --n) sum = one + FixedProduct(r, sum) / static_cast<unsigned>(n);
  return sum;
}

// The whole square root of n (below 2^127), rounded down: one Newton step
// from the double's root comes within 1 of it.
U128 WholeRoot(U128 n) {
  auto root = static_cast<U128>(static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n))));
  root = (root + n / root) / 2;
  while (root * root > n) --root;
  while ((root + 1) * (root + 1) <= n) ++root;
  return root;
}

}  // namespace

Extended ExtendedFromDouble(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bool negative = (bits >> 63) != 0;
  auto biased = static_cast<int>(bits >> 52 & 0x7FF);
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    if (fraction == 0) return Infinity(negative);
    return Pack(negative, kMaxBiased, kIntegerBit | kQuietBit | fraction << 11);
  }
  if (biased == 0) return fraction == 0 ? Zero(negative) : Round(negative, -1074, fraction);
  return Pack(negative, biased - 1023 + kBias, (kIntegerBit | fraction << 11));
}

Extended ExtendedFromInteger(std::int64_t n) {
  if (n == 0) return Zero(false);
  U128 magnitude = n < 0 ? U128{0} - static_cast<U128>(n) : static_cast<U128>(n);
  return Round(n < 0, 0, static_cast<std::uint64_t>(magnitude));
}

double ExtendedToDouble(Extended x) {
  Unpacked u = Unpack(x);
  std::uint64_t bits = u.negative ? std::uint64_t{1} << 63 : 0;
  if (u.kind == Kind::kNaN) {
    bits |= std::uint64_t{0x7FF} << 52 | (x.significand & ~kIntegerBit) >> 11;
  } else if (u.kind == Kind::kInfinite || u.exponent > 1023) {
    bits |= std::uint64_t{0x7FF} << 52;
  } else if (u.kind == Kind::kFinite) {
    // The significand rounded to 53 bits, or to fewer for a denormal; the
    // integer bit of a normal number adds 1 to the exponent field.
    int denormalBits = u.exponent < -1022 ? -1022 - u.exponent : 0;
    auto q = static_cast<std::uint64_t>(ShiftRounded(u.significand, 11 + denormalBits));
    std::uint64_t field = denormalBits > 0 ? 0 : static_cast<std::uint64_t>(u.exponent + 1022);
    std::uint64_t magnitude = (field << 52) + q;
    bits |= magnitude >= std::uint64_t{0x7FF} << 52 ? std::uint64_t{0x7FF} << 52 : magnitude;
  }
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

Extended operator+(Extended a, Extended b) { return Sum(a, b); }

Extended operator-(Extended a, Extended b) {
  Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.kind == Kind::kNaN || ub.kind == Kind::kNaN) return PassNaN(a, b, ua, ub);
  return Sum(a, -b);
}

Extended operator-(Extended a) {
  return {a.significand, static_cast<std::uint16_t>(a.signAndExponent ^ kSignBit)};
}

Extended operator*(Extended a, Extended b) {
  Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.kind == Kind::kNaN || ub.kind == Kind::kNaN) return PassNaN(a, b, ua, ub);
  bool negative = ua.negative != ub.negative;
  if (ua.kind == Kind::kInfinite || ub.kind == Kind::kInfinite) {
    return ua.kind == Kind::kZero || ub.kind == Kind::kZero ? DefaultNaN() : Infinity(negative);
  }
  if (ua.kind == Kind::kZero || ub.kind == Kind::kZero) return Zero(negative);
  return Round(negative, ua.exponent + ub.exponent - 126, U128{ua.significand} * ub.significand);
}

// The quotient of the significands to 66 or 67 bits, then a bit for a
// nonzero remainder, rounded once.
Extended operator/(Extended a, Extended b) {
  Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.kind == Kind::kNaN || ub.kind == Kind::kNaN) return PassNaN(a, b, ua, ub);
  bool negative = ua.negative != ub.negative;
  if (ua.kind == ub.kind && (ua.kind == Kind::kInfinite || ua.kind == Kind::kZero))
    return DefaultNaN();
  if (ua.kind == Kind::kInfinite || ub.kind == Kind::kZero) return Infinity(negative);
  if (ua.kind == Kind::kZero || ub.kind == Kind::kInfinite) return Zero(negative);
  U128 numerator = U128{ua.significand} << 64;
  U128 q = numerator / ub.significand, rest = numerator % ub.significand;
  U128 more = (rest << 2) / ub.significand, remainder = (rest << 2) % ub.significand;
  U128 quotient = (q << 3) | (more << 1) | (remainder != 0 ? 1 : 0);
  return Round(negative, ua.exponent - ub.exponent - 67, quotient);
}

// The root of the significand, shifted to an even power of two, as a whole
// number to 63 or 64 bits, then three more bits one at a time from the
// remainder, and a bit for what remains.
Extended ExtendedSqrt(Extended x) {
  Unpacked u = Unpack(x);
  if (u.kind == Kind::kNaN) return Quiet(x);
  if (u.kind == Kind::kZero) return x;
  if (u.negative) return DefaultNaN();
  if (u.kind == Kind::kInfinite) return x;
  int shift = (u.exponent - 63) % 2 == 0 ? 62 : 63;  // the power of two left over is even
  U128 n = U128{u.significand} << shift;
  U128 root = WholeRoot(n), rest = n - root * root;
  constexpr int kMoreBits = 3;
  for (int i = 0; i < kMoreBits; ++i) {
    U128 trial = 4 * root + 1;  // (2 root + 1)^2 - 4 root^2
    root *= 2;
    rest *= 4;
    if (rest >= trial) {
      rest -= trial;
      ++root;
    }
  }
  U128 jammed = (root << 1) | (rest != 0 ? 1 : 0);
  return Round(false, (u.exponent - 63 - shift) / 2 - kMoreBits - 1, jammed);
}

Extended ExtendedTrunc(Extended x) {
  Unpacked u = Unpack(x);
  if (u.kind == Kind::kNaN) return Quiet(x);
  if (u.kind != Kind::kFinite) return x;
  if (u.exponent < 0) return Zero(u.negative);
  if (u.exponent >= 63) return x;
  x.significand &= ~((std::uint64_t{1} << (63 - u.exponent)) - 1);
  return x;
}

double ExtendedExp(double x) {
  constexpr double kAboveDoubles = 710, kBelowDoubles = -746;  // e^x is beyond a double's range
  constexpr U128 kLn2 = (U128{0xB17217F7D1CF7ULL} << 64) | 0x9ABC9E3B39803F2FULL;  // ln 2 * 2^116
  if (std::isnan(x)) return ExtendedToDouble(ExtendedFromDouble(x));
  if (x > kAboveDoubles) return ExtendedToDouble(Infinity(false));
  if (x < kBelowDoubles) return 0;
  // x = k ln 2 + r with 0 <= r < ln 2, so that e^x = 2^k e^r.
  S128 fixed = ToFixedPoint(x), ln2 = static_cast<S128>(kLn2);
  S128 k = fixed >= 0 ? fixed / ln2 : -((-fixed + ln2 - 1) / ln2);
  auto r = static_cast<U128>(fixed - k * ln2);
  // The lowest bit set keeps an approximation off an exact tie.
  Extended result = Round(false, static_cast<int>(k) - kExpPoint, FixedExp(r) | 1);
  return ExtendedToDouble(result);
}

bool operator==(Extended a, Extended b) {
  Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.kind == Kind::kNaN || ub.kind == Kind::kNaN) return false;
  if (ua.kind == Kind::kZero && ub.kind == Kind::kZero) return true;
  return a.significand == b.significand && a.signAndExponent == b.signAndExponent;
}

namespace {

// A key that orders the values as numbers: the magnitude's bits (exponent
// above significand) with the sign; both zeros give 0.
S128 OrderKey(Extended x) {
  auto magnitude = static_cast<S128>(
      (U128{static_cast<std::uint16_t>(x.signAndExponent & kMaxBiased)} << 64) | x.significand);
  if (x.significand == 0 && (x.signAndExponent & kMaxBiased) == 0) return 0;
  return (x.signAndExponent & kSignBit) != 0 ? -magnitude : magnitude;
}

}  // namespace

bool operator<(Extended a, Extended b) {
  Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.kind == Kind::kNaN || ub.kind == Kind::kNaN) return false;
  return OrderKey(a) < OrderKey(b);
}

int BitLength(unsigned __int128 x) {
  auto high = static_cast<std::uint64_t>(x >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}
