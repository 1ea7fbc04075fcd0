// The processor's own extended type beside the portable one, for tests that
// check one against the other: both share the memory layout, so a value
// passes between them bit for bit. kHaveX87 is false where long double is
// another type, and those tests are skipped there.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "script/extended.h"
#include "script/real.h"

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
constexpr bool kHaveX87 = true;
#else
constexpr bool kHaveX87 = false;
#endif

// The bits of x as the portable type.
inline Extended FromLongDouble(long double x) {
  Extended e;
  std::memcpy(&e.significand, &x, sizeof e.significand);
  std::memcpy(&e.signAndExponent, reinterpret_cast<const char*>(&x) + sizeof e.significand,
              sizeof e.signAndExponent);
  return e;
}

// The portable value as the processor's type (all other bytes zero).
inline long double ToLongDouble(Extended e) {
  long double x = 0;
  std::memcpy(&x, &e.significand, sizeof e.significand);
  std::memcpy(reinterpret_cast<char*>(&x) + sizeof e.significand, &e.signAndExponent,
              sizeof e.signAndExponent);
  return x;
}

// The same bits (the padding of long double aside).
inline bool SameBits(Extended a, Extended b) {
  return a.significand == b.significand && a.signAndExponent == b.signAndExponent;
}

// x as the type that the number code computes in, which has the same layout.
inline Real AsReal(long double x) {
  Real r{};
  std::memcpy(static_cast<void*>(&r), &x, sizeof(std::uint64_t) + sizeof(std::uint16_t));
  return r;
}
