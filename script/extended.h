// The 80-bit extended type computed with integers: the same bits on every
// processor as x87 arithmetic gives at its default 64-bit precision,
// rounding to nearest with halves to even. Used wherever long double is not
// that type (see script/real.h), and for exp on every processor.
#pragma once

#include <cstdint>

// A number of the extended type in its memory layout: a 64-bit significand
// with an explicit integer bit, then the sign bit and a 15-bit exponent
// biased by 16383 (0 for zero and denormals, 32767 for infinities and NaN).
struct Extended {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
};

// The exponent field of the layout: its bias, and the mask that takes it
// from signAndExponent.
constexpr int kExtendedBias = 16383;
constexpr std::uint16_t kExtendedExponentMask = 0x7FFF;

// The number of bits of x up to its highest set one; 0 for 0.
int BitLength(unsigned __int128 x);

// x exactly (a signalling NaN becomes quiet, as loading it does).
Extended ExtendedFromDouble(double x);
// n exactly.
Extended ExtendedFromInteger(std::int64_t n);
// x rounded to a double, halves to even; NaN keeps its sign and payload.
double ExtendedToDouble(Extended x);

// The four operations, each rounded once to 64 significant bits. Invalid
// ones (such as infinity minus infinity) give the negative quiet NaN, and a
// NaN operand is passed on as the processor passes it on.
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
// The sign changed, NaN included.
Extended operator-(Extended a);
// The square root, rounded once; below zero: the negative quiet NaN.
Extended ExtendedSqrt(Extended x);
// The integer part, towards zero.
Extended ExtendedTrunc(Extended x);
// e raised to x, as the extended result rounded to a double: computed to
// about 110 bits, so it is the correctly rounded extended value but in
// rare cases of a near tie.
double ExtendedExp(double x);

// Comparisons by value: zeros of both signs are equal; NaN is unordered,
// so every comparison with it but != is false.
bool operator==(Extended a, Extended b);
bool operator<(Extended a, Extended b);
inline bool operator!=(Extended a, Extended b) { return !(a == b); }
inline bool operator>(Extended a, Extended b) { return b < a; }
inline bool operator<=(Extended a, Extended b) { return a < b || a == b; }
inline bool operator>=(Extended a, Extended b) { return b <= a; }

// The compound assignments of the four operations.
inline Extended& operator+=(Extended& a, Extended b) { return a = a + b; }
inline Extended& operator-=(Extended& a, Extended b) { return a = a - b; }
inline Extended& operator*=(Extended& a, Extended b) { return a = a * b; }
inline Extended& operator/=(Extended& a, Extended b) { return a = a / b; }
