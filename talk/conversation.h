// The conversation runner: plays a loaded talk file from its node "main",
// showing each node's text and offering menus through an exchangeable
// presentation, until a node or a choice ends the conversation.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/shortstring.h"
#include "deffile/deftree.h"
#include "deffile/textlist.h"

// What comes after the node or menu now being run.
enum TalkStep : std::int32_t {
  CallNode = 0,         // go on at the node named by the target
  CallMenu = 1,         // offer the menu named by the target
  EndConversation = 2,  // stop
};

// How a conversation reaches the player: two procedures, exchangeable as a
// pair (the console below, the window in talk/window_presentation.h).
struct Presentation {
  // Shows the lines of a node; returns when the player has read them.
  void (*showText)(const TextList& lines);
  // Offers the labels; returns the number of the chosen one from 1, 0 for none.
  std::uint8_t (*chooseMenu)(const TextList& items);
  // Called on every jump the runner follows (none: nothing is called), so
  // that a program can notice a request to stop while nodes jump to each
  // other without waiting for a key. It may throw, which ends the
  // conversation.
  WalkPoll poll = nullptr;
};

// One conversation over a loaded talk tree: the step and target that lead
// from one node or menu to the next. The tree must outlive it.
class Conversation {
 public:
  Conversation(DefTree& tree, const Presentation& presentation);

  // Runs from the node "main" until a node or a choice ends it. Blocks.
  void Run();
  // Runs one node: gathers its text lines up to its first jump, shows them,
  // and sets the step and target from the jump.
  void RunNode(std::string_view name);
  // Runs one menu: offers its items, then sets the step and target from the
  // action of the chosen one.
  void RunMenu(std::string_view name);
  // Carries out an item's action written after "#": "callnode NAME" or
  // "callmenu NAME"; any other word leaves the step as it is.
  void RunMenuAction(Str255 action);
  // Carries out the action of a chosen menu item line.
  void FollowMenuItem(const DefLine& item);

  // What comes next; kept after the conversation has ended.
  TalkStep step() const { return step_; }
  // The node or menu that comes next, for CallNode and CallMenu.
  const Str255& target() const { return target_; }

 private:
  // Sets the next step to a jump to the first token of the text.
  void JumpTo(TalkStep step, std::string_view text);

  DefTree& tree_;
  Presentation presentation_;
  TalkStep step_ = EndConversation;
  Str255 target_;
};

// Runs a whole conversation over a loaded talk tree, from the node "main",
// through the presentation. Blocks until it ends.
void RunConversation(DefTree& tree, const Presentation& presentation);

// The console presentation: text in blue, menus as numbered lines, chosen
// by a digit key. Text waits for no key.
void ShowTextOnConsole(const TextList& lines);
// Reads keys until one chooses an item. With no items, or at the end of
// input, nothing can be chosen and the result is 0 at once.
std::uint8_t ChooseOnConsole(const TextList& items);
// The console presentation as a pair; talkplay's, and the engine's until
// the window is ready.
inline constexpr Presentation kConsolePresentation{ShowTextOnConsole, ChooseOnConsole};
