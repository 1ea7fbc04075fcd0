// deflint's checks of a conversation: the node "main" that every
// conversation starts at, and the node or menu that each "callnode",
// "callmenu" and menu item leads to, found as the conversation runner
// finds them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "deffile/deftree.h"
#include "lint/deflint_lines.h"

// The blocks of a talk tree that the conversation runner finds by their
// opener ("#node NAME", "#menu NAME"): its search is a walk of the top
// level to the first match, so one walk finds the first block of every
// opener, and each jump is looked up at once instead of searched for.
class TalkBlocks {
 public:
  explicit TalkBlocks(const DefTree& tree);
  // The block the runner's search for "KEY NAME" finds; none when the file
  // has none. An empty name finds the first block of the key.
  const DefLine* Find(std::string_view key, std::string_view name) const;

 private:
  std::map<std::pair<std::string, std::string>, const DefLine*> first_;  // by key and name
};

// The jumps of the talk tree that lead to no node or menu, and a missing
// "main" node (at line 1).
std::vector<LintFault> CheckTalkLinks(DefTree& tree);
