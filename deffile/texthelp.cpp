// Trimming, quotes, whole numbers and file names for the readers.
#include "deffile/texthelp.h"

#include <string>

#include "common/fileio.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Kept in 64 bits because 2^31 itself does not fit in a signed 32-bit integer.
constexpr std::int64_t kMaxMagnitude = std::int64_t{1} << 31;  // -2^31 is the lowest

// The value of c as a digit of the base, or -1.
int DigitValue(char c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  // The -1 of a character that is no digit passes this test unchanged, while "7" in base 2 fails
  // it and becomes -1 too.
  return digit < base ? digit : -1;
}

// Reads the base prefix at text[i], if any, and moves past it.
int ReadBase(std::string_view text, std::size_t& i) {
  if (i < text.size() && text[i] == '$') return ++i, 16;
  if (i < text.size() && text[i] == '%') return ++i, 2;
  return 10;
}

// Reads one or more digits up to the end of the text; false on anything
// else or when the magnitude passes 2^31.
bool ReadDigits(std::string_view text, std::size_t i, int base, std::int64_t& magnitude) {
  // A sign or base prefix with nothing after it, such as "-" or "$", is not a number.
  if (i == text.size()) return false;
  magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // Checked after each digit, so the next multiplication starts from 2^31 at most and cannot
    // overflow 64 bits, however long the text is.
    if (magnitude > kMaxMagnitude) return false;
  }
  return true;
}

}  // namespace

Str255 Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return Str255(text.substr(begin, end - begin));
}

Str255 NormalizeNumber(std::string_view text) {
  Str255 trimmed = Trim(text);
  std::string_view view = trimmed.view();
  if (!view.empty() && view[0] == '+') view.remove_prefix(1);
  std::size_t sign = !view.empty() && view[0] == '-' ? 1 : 0;
  // Stops one character before the end, so a zero value keeps its last "0": "-007" skips two zeros
  // and gives "-7", "000" gives "0", and "-0" stays as it is.
  std::size_t zeros = 0;
  while (sign + zeros + 1 < view.size() && view[sign + zeros] == '0') ++zeros;
  Str255 result(view.substr(0, sign));
  result += view.substr(sign + zeros);
  return result;
}

Str255 StripQuotes(std::string_view text) {
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  // Tests for empty again because a lone quote has just been removed as the opening one.
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return Str255(text);
}

Str255 Quote(std::string_view text) {
  Str255 result("\"");
  result += text;
  result += '"';
  return result;
}

bool TryStrToInt(std::string_view text, std::int32_t& value) {
  // Set before any check, so that each failing return leaves 0; StrToInt ignores the returned bool
  // and relies on this.
  value = 0;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // The prefix comes after the sign: "-$10" reads as -16, while "$-10" is refused.
  int base = ReadBase(text, i);
  std::int64_t magnitude = 0;
  if (!ReadDigits(text, i, base, magnitude)) return false;
  // Only the negative side reaches 2^31, so "-2147483648" is accepted and "2147483648" is not.
  if (!negative && magnitude == kMaxMagnitude) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::int32_t StrToInt(std::string_view text) {
  std::int32_t value = 0;
  TryStrToInt(text, value);
  return value;
}

Str255 IntToStr(std::int32_t value) { return Str255(std::to_string(value)); }

Str255 ChangeExt(std::string_view name, std::string_view ext) {
  std::size_t folder = name.find_last_of("/\\");
  std::size_t from = folder == std::string_view::npos ? 0 : folder + 1;
  std::size_t dot = name.rfind('.');
  Str255 result(name);
  // A dot in a folder name is passed over: in "a.b/file" the dot is at 1 and the last component
  // starts at 4. The dot itself stays, so "MAP1.DEF" with "MAP" gives "MAP1.MAP".
  if (dot != std::string_view::npos && dot >= from) result.truncate(dot + 1);
  result += ext;
  return result;
}

bool FileExists(std::string_view name) { return CanOpenForReading(std::string(name)); }
