// deflint's checks of a conversation: the node "main" that every
// conversation starts at, and the node or menu that each "callnode",
// "callmenu" and menu item leads to, found as the conversation runner
// finds them.
#pragma once

#include <vector>

#include "deffile/deftree.h"
#include "tools/deflint_lines.h"

// The jumps of the talk tree that lead to no node or menu, and a missing
// "main" node (at line 1).
std::vector<LintFault> CheckTalkLinks(DefTree& tree);
