// Running conversations: nodes, menus and their jumps, and the console
// presentation.
#include "talk/conversation.h"

#include <cctype>

#include "deffile/defline.h"
#include "deffile/defquery.h"
#include "platform/platform.h"

namespace {

constexpr std::uint8_t kConsoleTextColour = 1;    // blue
constexpr std::uint8_t kConsoleNumberColour = 4;  // red
constexpr std::uint8_t kConsoleLabelColour = 2;   // green

// The opener line of the first top-level block with that key and name.
DefLine* FindBlock(DefTree& tree, std::string_view key, std::string_view name) {
  Str255 query(key);
  query += ' ';
  query += name;
  DefCursor cursor;
  return FindLine(cursor, tree, query.view(), false);
}

// The first line of a block's body; the walk examines it by its key only.
DefLine* FirstBodyLine(DefLine* block) { return block ? block->children.first : nullptr; }

// The first token of a text.
Str255 FirstToken(std::string_view text) {
  Str255 rest(text);
  return NextToken(rest);
}

// The menu item line with that number from 1 in the walk of the menu.
DefLine* NthMenuItem(DefLine* menu, std::uint8_t number) {
  int count = 0;
  for (DefLine* line = FirstBodyLine(menu); line; line = NextLine(line)) {
    if (line->key == "menuitem" && ++count == number) return line;
  }
  return nullptr;
}

}  // namespace

Conversation::Conversation(DefTree& tree, const Presentation& presentation)
    : tree_(tree), presentation_(presentation) {}

void Conversation::Run() {
  RunNode("main");
  while (step_ != EndConversation) {
    if (presentation_.poll) presentation_.poll();
    // The target is copied: the run that follows sets it anew.
    Str255 target = target_;
    if (step_ == CallNode) {
      RunNode(target.view());
    } else if (step_ == CallMenu) {
      RunMenu(target.view());
    } else {
      step_ = EndConversation;
    }
  }
}

void Conversation::RunNode(std::string_view name) {
  TextList text;
  DefLine* node = FindBlock(tree_, "#node", name);
  step_ = EndConversation;
  for (DefLine* line = FirstBodyLine(node); line; line = NextLine(line)) {
    if (line->key == "\\") {
      text.emplace_back(line->value.view());
    } else if (line->key == "callnode") {
      JumpTo(CallNode, line->value.view());
      break;
    } else if (line->key == "callmenu") {
      JumpTo(CallMenu, line->value.view());
      break;
    } else if (line->key == "endconv") {
      break;
    }
  }
  presentation_.showText(text);
}

void Conversation::RunMenu(std::string_view name) {
  TextList labels;
  DefLine* menu = FindBlock(tree_, "#menu", name);
  step_ = EndConversation;
  for (DefLine* line = FirstBodyLine(menu); line; line = NextLine(line)) {
    if (line->key != "menuitem") continue;
    Str255 label = FirstToken(line->value.view());
    // A quoted label keeps only its opening quote, which is not shown.
    labels.emplace_back(label.view().substr(!label.empty() && label[0] == '"' ? 1 : 0));
  }
  std::uint8_t choice = presentation_.chooseMenu(labels);
  if (choice == 0) return;
  if (DefLine* item = NthMenuItem(menu, choice)) FollowMenuItem(*item);
}

void Conversation::RunMenuAction(Str255 action) {
  Str255 command = NextToken(action);
  if (command == "callnode") {
    JumpTo(CallNode, action.view());
  } else if (command == "callmenu") {
    JumpTo(CallMenu, action.view());
  }
}

void Conversation::JumpTo(TalkStep step, std::string_view text) {
  step_ = step;
  target_ = FirstToken(text);
}

void Conversation::FollowMenuItem(const DefLine& item) {
  Str255 action(item.value.view());
  NextToken(action);  // the label
  StripIndent(action, kDefTabWidth);
  if (action.empty()) return;
  if (action[0] == '#') {
    RunMenuAction(Str255(action.view().substr(1)));
  } else {
    JumpTo(CallNode, action.view());
  }
}

void RunConversation(DefTree& tree, const Presentation& presentation) {
  Conversation(tree, presentation).Run();
}

void ShowTextOnConsole(const TextList& lines) {
  platform::ConsoleSetColour(kConsoleTextColour);
  for (const Str255& line : lines) {
    platform::ConsoleWrite(line.view());
    platform::ConsoleWrite("\n");
  }
}

std::uint8_t ChooseOnConsole(const TextList& items) {
  int count = 0;
  for (const Str255& item : items) {
    ++count;
    platform::ConsoleSetColour(kConsoleNumberColour);
    platform::ConsoleWrite(std::to_string(count) + ".");
    platform::ConsoleSetColour(kConsoleLabelColour);
    platform::ConsoleWrite(item.view());
    platform::ConsoleWrite("\n");
  }
  if (count == 0) return 0;
  // The first key counts in upper case, every later one as it is typed.
  int key = platform::ConsoleReadKey();
  if (key >= 0) key = std::toupper(key);
  while (key >= 0 && (key < '1' || key > '0' + count)) key = platform::ConsoleReadKey();
  return key < 0 ? 0 : static_cast<std::uint8_t>(key - '0');
}
