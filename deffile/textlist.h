// TextList: an ordered list of texts. Readers declare their block keywords
// in one; conversations keep the lines and menu labels they show in one.
#pragma once

#include <vector>

#include "common/shortstring.h"

// The texts in the order they were added. Each is a Str255, so a text added
// with emplace_back keeps its first 255 bytes; empty texts are kept too.
using TextList = std::vector<Str255>;
