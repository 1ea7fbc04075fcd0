// The conversation runner: plays a loaded talk file from its node "main",
// showing each node's text and offering menus through two exchangeable
// presentation hooks, until a node or a choice ends the conversation.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/shortstring.h"
#include "deffile/deftree.h"
#include "deffile/textlist.h"

// What comes after the node or menu now being run.
enum TalkStep : std::int32_t {
  CallNode = 0,         // go on at the node named by talkTarget
  CallMenu = 1,         // offer the menu named by talkTarget
  EndConversation = 2,  // stop
};

// The runner's state; only one conversation runs at a time. Both keep their
// last values after a conversation.
extern TalkStep talkStep;
extern Str255 talkTarget;

// Shows the lines of a node; returns when the player has read them.
extern void (*ShowText)(const TextList& lines);
// Offers the labels; returns the number of the chosen one from 1, 0 for none.
extern std::uint8_t (*ChooseMenu)(const TextList& items);

// Runs a whole conversation over a loaded talk tree, from the node "main".
// Blocks until it ends.
void RunConversation(DefTree& tree);
// The runner calls the hook on every jump it follows (nullptr,
// the default, calls nothing), so that a program can notice a request to
// stop while nodes jump to each other without waiting for a key. The hook
// may throw, which ends the conversation.
void SetTalkPoll(WalkPoll poll);
// Runs one node: gathers its text lines up to its first jump, shows them,
// and sets talkStep and talkTarget from the jump.
void RunNode(DefTree& tree, std::string_view name);
// Runs one menu: offers its items, then sets talkStep and talkTarget from
// the action of the chosen one.
void RunMenu(DefTree& tree, std::string_view name);
// Carries out an item's action written after "#": "callnode NAME" or
// "callmenu NAME"; any other word leaves talkStep as it is.
void RunMenuAction(Str255 action);

// The console presentation, the runner's default: text in blue, menus as
// numbered lines, chosen by a digit key.
void ShowTextOnConsole(const TextList& lines);
// Reads keys until one chooses an item. With no items, or at the end of
// input, nothing can be chosen and the result is 0 at once.
std::uint8_t ChooseOnConsole(const TextList& items);
// Makes the console presentation the one in force.
void UseConsolePresentation();
