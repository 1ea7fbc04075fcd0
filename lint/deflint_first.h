// deflint's checks of what a reader never sees of a file: a directive
// that stands first in a block its lookups search (which they compare by
// its key and never carry out), and text that a conversation's windows
// cut off.
#pragma once

#include <vector>

#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "lint/deflint_lines.h"

// The directives ("#if", "#while", "_expr", "_build") that stand first in
// the file or in the body of a block that the format's lookups search
// ("#map", "#actor", "#node", ...), at their lines. Blocks run whole
// ("#on_move", "#on_enter", "#on_step") carry out their first line.
std::vector<LintFault> CheckFirstLines(const DefTree& tree, const DefFormat& format);

// In a talk file, the text lines ("\") longer than the conversation's
// pager shows and the menu labels longer than its menus show, each with
// the width shown and the words cut off.
std::vector<LintFault> CheckCutText(const DefTree& tree);
