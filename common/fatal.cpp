// Builds the reports of fatal errors.
#include "common/fatal.h"

#include <cstring>

// The error comes in as a value, so allocating for the report cannot change which one is named.
void ThrowIoError(std::string_view action, std::string_view file, int err) {
  std::string report = "cannot ";
  report.append(action).append(" ").append(file).append(": ").append(std::strerror(err));
  throw FatalError(report);
}

void ThrowOutOfMemory(std::string_view what) {
  throw FatalError("out of memory: " + std::string(what));
}

std::string Excerpt(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  return std::string(text.substr(0, bytes)) + "...";
}

// The limit counts bytes of the value, not of the result: 40 escaped bytes give up to 125
// characters with quotes and dots.
std::string QuotedExcerpt(std::string_view text, std::size_t bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string shown = "\"";
  for (char c : text.substr(0, bytes)) {
    // Unsigned, since a negative char would index before kDigits.
    auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte < 0x7F && c != '"' && c != '\\') {
      shown += c;
    } else {
      shown += '\\';
      // High half first: a line feed, 0x0A, becomes \0a.
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 15];
    }
  }
  shown += '"';
  // Dots after the closing quote cannot be taken for the value's own.
  if (text.size() > bytes) shown += "...";
  return shown;
}
