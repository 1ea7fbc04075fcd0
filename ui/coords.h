// Screen coordinates of the skin and window code: sums are taken in 64 bits
// and brought into the 16-bit coordinates of the blits and the text without
// ever wrapping round onto the screen from far outside it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// True when the value is a 16-bit screen coordinate.
constexpr bool FitsScreenCoord(std::int64_t v) {
  return v >= std::numeric_limits<std::int16_t>::min() &&
         v <= std::numeric_limits<std::int16_t>::max();
}

// The value held to the 16-bit range: a point far outside the screen stays
// outside it instead of wrapping round into view.
constexpr std::int16_t ClampScreenCoord(std::int64_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}
