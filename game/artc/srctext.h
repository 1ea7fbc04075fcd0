// Line and word handling shared by the readers of art and palette sources.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/textlines.h"

// The blank-separated words of a line. A line whose first word starts with
// '#' is a comment and has none; elsewhere a lone "#" begins a comment.
std::vector<std::string_view> SplitWords(std::string_view line);

// The line without blanks at either end.
std::string_view TrimBlanks(std::string_view line);

// A whole decimal number with an optional '-', or nothing when the word is
// anything else (or too large for an int).
std::optional<int> ParseWholeNumber(std::string_view word);

// Throws FatalError with the report "FILE:LINE: MESSAGE" (line counted from 1).
[[noreturn]] void ThrowSourceError(const std::string& file, std::size_t line,
                                   const std::string& message);
