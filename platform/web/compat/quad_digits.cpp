// The digit loop of FormatNumber for the WebAssembly build, where long
// double is the 128-bit quad type, not the 80-bit extended type that
// script/digits.cpp reads bit by bit. Until the number text has a portable
// form of the 80-bit steps, the web build takes the digits by the steps
// themselves in long double: each product by ten rounds to 113 bits, not
// 64, so a digit far down a number can differ from the native build's.
#include "script/digits.h"

Str255 DecimalDigits(long double d, int count) {
  Str255 digits;
  for (int i = 0; i < count && digits.size() < Str255::kCapacity; ++i) {
    if (i > 0) d *= 10;
    int digit = static_cast<int>(d);
    digits.push_back(static_cast<char>('0' + digit));
    d -= digit;
  }
  return digits;
}
