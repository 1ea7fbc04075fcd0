// Small text operations that the readers of data files apply to the values
// they find: trimming, quotes, whole numbers, file names.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/shortstring.h"

// The text without tabs and spaces at either end.
Str255 Trim(std::string_view text);

// The text trimmed, a leading "+" removed, and the zeros after an optional
// "-" removed as long as one character follows the sign.
Str255 NormalizeNumber(std::string_view text);

// Drops a double quote at the start, then a double quote at the end.
Str255 StripQuotes(std::string_view text);

// The text between two double quotes (cut at 255 bytes like any Str255).
Str255 Quote(std::string_view text);

// Reads a whole number: optional leading blanks, an optional sign, an
// optional "$" (hexadecimal) or "%" (binary), then digits and nothing else.
// False, with value 0, when the text is not such a number or leaves the
// signed 32-bit range.
bool TryStrToInt(std::string_view text, std::int32_t& value);

// The number the text holds by the rules of TryStrToInt, or 0.
std::int32_t StrToInt(std::string_view text);

// Decimal text of the number, with "-" when negative.
Str255 IntToStr(std::int32_t value);

// The name up to and including the last "." of its last path component,
// then the extension; the name followed directly by the extension when that
// component holds no ".".
Str255 ChangeExt(std::string_view name, std::string_view ext);

// True when a file of that name can be opened for reading (a folder cannot);
// a file of the game that is there but is not a regular file counts, for
// its reader refuses it by name.
bool FileExists(std::string_view name);
