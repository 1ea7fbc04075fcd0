// The links of a talk file, read by the conversation runner's own rules: a
// jump's target is its first token, a quoted one keeps its quote and so
// names no block.
#include "lint/deflint_talk.h"

#include <string>

#include "deffile/texthelp.h"
#include "talk/conversation.h"

namespace {

// A presentation that shows nothing and chooses nothing: the checks only
// let the runner read where a line leads.
void ShowNothing(const TextList&) {}
std::uint8_t ChooseNothing(const TextList&) { return 0; }
constexpr Presentation kSilent{ShowNothing, ChooseNothing};

// The fault of a jump to a node or menu the file does not have; empty when
// it has it, or the jump ends the conversation.
std::string MissingTarget(const TalkBlocks& blocks, const Conversation& jump) {
  if (jump.step() == EndConversation) return "";
  bool node = jump.step() == CallNode;
  if (blocks.Find(node ? "#node" : "#menu", jump.target().view())) return "";
  return std::string("leads to the ") + (node ? "node" : "menu") + " \"" + jump.target().str() +
         "\", which the file does not have, so the conversation ends there";
}

// Where the line leads, as the runner takes it.
Conversation FollowLine(DefTree& tree, const DefLine& line) {
  Conversation jump(tree, kSilent);
  if (line.key == "menuitem") {
    jump.FollowMenuItem(line);
  } else {
    Str255 action(line.key.view());
    action += ' ';
    action += line.value.view();
    jump.RunMenuAction(action);
  }
  return jump;
}

}  // namespace

TalkBlocks::TalkBlocks(const DefTree& tree) {
  for (DefLine* line = tree.first; line; line = NextLine(line)) {
    if (line->key == "#node" || line->key == "#menu") {
      first_.try_emplace({line->key.str(), Trim(line->value).str()}, line);
      first_.try_emplace({line->key.str(), ""}, line);
    }
  }
}

const DefLine* TalkBlocks::Find(std::string_view key, std::string_view name) const {
  // The search's query is "KEY NAME" cut as a text is, its name trimmed.
  Str255 query(key);
  query += ' ';
  query += name;
  auto found = first_.find({std::string(key), Trim(query.view().substr(key.size())).str()});
  return found == first_.end() ? nullptr : found->second;
}

std::vector<LintFault> CheckTalkLinks(DefTree& tree) {
  std::vector<LintFault> faults;
  TalkBlocks blocks(tree);
  if (!blocks.Find("#node", "main")) {
    faults.push_back({1, "there is no \"#node main\", where every conversation starts"});
  }
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    if (line.key == "callnode" || line.key == "callmenu" || line.key == "menuitem") {
      std::string fault = MissingTarget(blocks, FollowLine(tree, line));
      if (!fault.empty()) faults.push_back({number, "\"" + line.key.str() + "\" " + fault});
    }
  });
  return faults;
}
