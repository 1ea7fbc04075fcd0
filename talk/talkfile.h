// Talk files: the block kinds and line keywords of conversation files, and
// loading one into a tree.
#pragma once

#include <string>

#include "deffile/deftree.h"
#include "deffile/textlist.h"

// Empties the list, then appends the talk file's seven kinds in order:
// "#node/#end", "\", "callnode", "callmenu", "endconv", "#menu/#end",
// "menuitem".
void RegisterTalkKeywords(TextList& list);

// Loads the conversation file into the tree with the talk file's kinds. A
// file that cannot be read is a fatal I/O error, as LoadDefFile says.
void LoadTalkFile(DefTree& tree, const std::string& name, FileOrigin origin = FileOrigin::kGame);
