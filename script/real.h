// Real: the 80-bit extended type in which the language computes its numbers
// before storing them as doubles. On Linux x86-64 long double is that type
// and the processor computes it; everywhere else (and wherever
// SCRIPT_PORTABLE_EXTENDED is defined, as the tests of the portable form
// do) it is Extended, which gives the same bits with integers. Both have
// the same operators; the functions below cover the rest.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "script/extended.h"

#if defined(__x86_64__) && defined(__linux__) && LDBL_MANT_DIG == 64 && \
    !defined(SCRIPT_PORTABLE_EXTENDED)

using Real = long double;

// x exactly.
inline Real ToReal(double x) { return x; }
// n exactly.
inline Real RealFromInteger(std::int64_t n) { return static_cast<Real>(n); }
// x rounded to a double.
inline double RealToDouble(Real x) { return static_cast<double>(x); }
// The square root, rounded once.
inline Real RealSqrt(Real x) { return std::sqrt(x); }
// The integer part, towards zero.
inline Real RealTrunc(Real x) { return std::trunc(x); }
// The value's bits in the extended layout.
inline Extended RealBits(Real x) {
  Extended bits;
  std::memcpy(&bits.significand, &x, sizeof bits.significand);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&x) + sizeof bits.significand,
              sizeof bits.signAndExponent);
  return bits;
}

#else

using Real = Extended;

inline Real ToReal(double x) { return ExtendedFromDouble(x); }
inline Real RealFromInteger(std::int64_t n) { return ExtendedFromInteger(n); }
inline double RealToDouble(Real x) { return ExtendedToDouble(x); }
inline Real RealSqrt(Real x) { return ExtendedSqrt(x); }
inline Real RealTrunc(Real x) { return ExtendedTrunc(x); }
inline Extended RealBits(Real x) { return x; }

#endif
