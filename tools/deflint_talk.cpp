// The links of a talk file, read by the conversation runner's own rules: a
// jump's target is its first token, a quoted one keeps its quote and so
// names no block.
#include "tools/deflint_talk.h"

#include <string>

#include "deffile/defquery.h"
#include "talk/conversation.h"

namespace {

// A presentation that shows nothing and chooses nothing: the checks only
// let the runner read where a line leads.
void ShowNothing(const TextList&) {}
std::uint8_t ChooseNothing(const TextList&) { return 0; }
constexpr Presentation kSilent{ShowNothing, ChooseNothing};

bool HasBlock(DefTree& tree, std::string_view key, const Str255& name) {
  Str255 query(key);
  query += ' ';
  query += name.view();
  DefCursor cursor;
  return FindLine(cursor, tree, query.view(), false) != nullptr;
}

// The fault of a jump to a node or menu the file does not have; empty when
// it has it, or the jump ends the conversation.
std::string MissingTarget(DefTree& tree, const Conversation& jump) {
  if (jump.step() == EndConversation) return "";
  bool node = jump.step() == CallNode;
  if (HasBlock(tree, node ? "#node" : "#menu", jump.target())) return "";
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

std::vector<LintFault> CheckTalkLinks(DefTree& tree) {
  std::vector<LintFault> faults;
  if (!HasBlock(tree, "#node", Str255("main"))) {
    faults.push_back({1, "there is no \"#node main\", where every conversation starts"});
  }
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    if (line.key == "callnode" || line.key == "callmenu" || line.key == "menuitem") {
      std::string fault = MissingTarget(tree, FollowLine(tree, line));
      if (!fault.empty()) faults.push_back({number, "\"" + line.key.str() + "\" " + fault});
    }
  });
  return faults;
}
