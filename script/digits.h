// The digit loop of FormatNumber: decimal digits of an extended-precision
// number, exactly as repeated multiplication by ten in 80-bit arithmetic
// gives them, but computed with integers.
#pragma once

#include "common/shortstring.h"
#include "script/real.h"

// The first `count` digits (at most 255) of d, which lies in [0, 10): the
// digit of the integer part, which is taken off; then, for each
// further digit, d times ten rounded to 64 significant bits (halves to
// even), and again the digit of the integer part, taken off.
Str255 DecimalDigits(Real d, int count);
