// Decimal digits of an extended-precision number in 128-bit integers. Once
// d is 0 or in [1, 10) it is held as a count of 2^-63: with a 64-bit
// significand its lowest bit is worth at least 2^-63, and neither
// multiplying by ten with rounding to 64 significant bits nor taking off the
// integer part ever needs a finer bit. The integer steps therefore give the
// digits of the extended-precision steps exactly, without the long chain of
// dependent operations that those take.
#include "script/digits.h"

#include "script/extended.h"

#include <bit>
#include <cstdint>

namespace {

using Fixed = unsigned __int128;
constexpr int kFractionBits = 63;
constexpr Fixed kFractionMask = (Fixed{1} << kFractionBits) - 1;
constexpr int kSignificandBits = 64;

// d (0 or in [1, 16)) in units of 2^-63: its significand shifted by its
// power of two.
Fixed ToFixed(Real d) {
  if (d == ToReal(0)) return 0;
  Extended bits = RealBits(d);
  return Fixed{bits.significand} << ((bits.signAndExponent & kExtendedExponentMask) -
                                     kExtendedBias);
}

// x rounded to 64 significant bits, halves to even, as the extended type
// rounds a product.
Fixed RoundToSignificand(Fixed x) {
  int cut = BitLength(x) - kSignificandBits;
  if (cut <= 0) return x;
  Fixed unit = Fixed{1} << cut, rest = x & (unit - 1), half = unit >> 1;
  x -= rest;
  if (rest > half || (rest == half && (x & unit) != 0)) x += unit;
  return x;
}

}  // namespace

Str255 DecimalDigits(Real d, int count) {
  const Real zero = ToReal(0), one = ToReal(1), ten = ToReal(10);
  Str255 digits;
  // Below 1 the digit is 0 and d may hold bits finer than 2^-63 (the
  // rounding term alone, when the number is 0): these steps stay in
  // extended precision until d reaches 1.
  for (; count > 0 && d != zero && d < one; --count) {
    digits.push_back('0');
    d *= ten;
  }
  Fixed x = ToFixed(d);
  for (int i = 0; i < count && digits.size() < Str255::kCapacity; ++i) {
    if (i > 0) x = RoundToSignificand(x * 10);
    digits.push_back(static_cast<char>('0' + static_cast<int>(x >> kFractionBits)));
    x &= kFractionMask;
  }
  return digits;
}
