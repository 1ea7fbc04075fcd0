// Line and word handling shared by the readers of art and palette sources.
#include "game/artc/srctext.h"

#include <charconv>

#include "common/fatal.h"

namespace {

// Cuts source lines into words and numbers and reports faults by file and line. Carriage return
// counts as blank, so lines ending in CR LF read the same as those ending in LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Only blanks were left, so trailing blanks add no empty word.
    if (start == i) break;
    std::string_view word = line.substr(start, i - start);
    // "#ff0000" is dropped as a line's first word but kept later on, where only a lone "#" starts
    // a comment.
    if (word == "#" || (words.empty() && word[0] == '#')) break;
    words.push_back(word);
  }
  return words;
}

std::string_view TrimBlanks(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

std::optional<int> ParseWholeNumber(std::string_view word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // "12x" parses as 12 but stops before the end, so it is refused.
  if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void ThrowSourceError(const std::string& file, std::size_t line, const std::string& message) {
  throw FatalError(file + ":" + std::to_string(line) + ": " + message);
}
