// deflint's check of keys: a line whose key is not one of those its block's
// reader looks for is passed over by the engine, so a misspelled key
// ("Heigth") is reported with the nearest real key as a suggestion.
#pragma once

#include <string_view>
#include <span>
#include <vector>

#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "lint/deflint_lines.h"

// The lines of the tree whose key is not a key of their block in the
// format, at their line numbers. Directives, closers and what a "_build"
// line builds are not keys; blocks the format lists no keys for are not
// looked into.
std::vector<LintFault> CheckKeys(const DefTree& tree, const DefFormat& format);

// The key of the list nearest to the word, letter case aside, when it is
// near enough to be what was meant (one slip in a short key, a few in a
// long one); empty otherwise.
std::string_view NearestKey(std::string_view word, std::span<const std::string_view> keys);
