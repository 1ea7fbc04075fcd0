// Cutting a whole text file into its lines.
#pragma once

#include <string_view>
#include <vector>

// The text's lines without their ends ("\n", or "\r\n"); a last line
// without "\n" counts, an empty one after the last "\n" does not. The
// views point into the text.
std::vector<std::string_view> SplitLines(std::string_view text);
