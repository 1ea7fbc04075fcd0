// Fuzz target for talk files and the conversation runner: the input is a
// talk file, then after a NUL byte the keys of its player. The file is run
// as a conversation with the console presentation over a console of the
// target's own, which reads the keys from the input and writes nowhere.
#include <cstdint>
#include <string_view>

#include "deffile/deftree.h"
#include "platform/platform.h"
#include "script/engine.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"

namespace {

// A file's own endless loop within a node would run for ever: each input
// gets this many directives carried out, for all its walks together.
constexpr std::size_t kWalkBudget = 20000;

std::string_view keys;  // the keys of the input not yet read

// Thrown when a node's text finds no key left to read on with.
struct KeysUsedUp {};

// The console's text: a node's text takes one key to read on, as a page
// of the window does, so that the keys bound every conversation, also one
// that jumps from node to node without a menu.
void ShowAndTurnPage(const TextList& lines) {
  ShowTextOnConsole(lines);
  if (platform::ConsoleReadKey() < 0) throw KeysUsedUp{};
}

// The console's menu, with its answer checked against what it offered.
std::uint8_t ChooseChecked(const TextList& items) {
  std::uint8_t choice = ChooseOnConsole(items);
  if (choice > items.size()) __builtin_trap();
  return choice;
}

constexpr Presentation kKeyedConsole{ShowAndTurnPage, ChooseChecked};

}  // namespace

namespace platform {

void ConsoleSetColour(std::uint8_t) {}

void ConsoleWrite(std::string_view) {}

int ConsoleReadKey() {
  if (keys.empty()) return -1;
  auto key = static_cast<unsigned char>(keys.front());
  keys.remove_prefix(1);
  return key;
}

}  // namespace platform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find('\0');
  keys = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  ResetScriptEngine();
  GlobalDefWalk().SetBudget(kWalkBudget);
  TextList kinds;
  RegisterTalkKeywords(kinds);
  DefTree tree;
  LoadDefText(tree, kinds, input.substr(0, cut));
  try {
    RunConversation(tree, kKeyedConsole);
  } catch (const KeysUsedUp&) {
    // The player has gone: the conversation ends here.
  }
  return 0;
}
