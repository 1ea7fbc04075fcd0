// Number text conversion: how the script language writes numbers as text
// and reads them back. Both directions compute in 80-bit extended precision
// (Real, script/real.h) and store IEEE doubles.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/shortstring.h"

// The width that stands for "no width given": the full length of 23.
constexpr std::int32_t kDefaultWidth = -32767;

// Writes x in fixed-point notation with `decimals` decimals (0 or more, at
// most 15 used) or, for negative `decimals`, in exponent notation; pads with
// spaces on the left to `width`. Every number the language shows goes
// through here (ToText uses width 1 and 2 decimals). Infinities and NaN are
// written "Inf", "-Inf" and "NaN", padded the same way.
Str255 FormatNumber(double x, std::int32_t width, std::int32_t decimals);

// The outcome of reading a number: ok is false, and value 0, when the text
// is not a number.
struct ParsedNumber {
  double value;
  bool ok;
};

// Reads the whole text as a number: leading spaces and tabs, an optional
// sign, digits with an optional fraction, an optional exponent, nothing
// after. Used for number literals and wherever a text is taken as a number.
// A value too large for a double is rejected like any invalid text.
ParsedNumber ParseNumber(std::string_view text);
