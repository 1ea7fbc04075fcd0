// talkplay: runs a conversation file in the terminal, as the engine would
// run it, with the console presentation: text in colour, menus chosen with
// a digit key. With standard input not a terminal the keys are read from it;
// once it has ended, the conversation goes on to no further node, so that
// one that would run for ever ends there.
//
//   talkplay FILE.TLK
#include <cstdio>

#include "deffile/deftree.h"
#include "platform/platform.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"
#include "tools/toolmain.h"

namespace {
constexpr std::uint8_t kPlainColour = 7;  // the terminal's colour is left like this
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talkplay FILE.TLK\n");
    return 2;
  }
  return RunTool("talkplay", argv[1], 1, [&] {
    DefTree tree;
    LoadTalkFile(tree, argv[1]);
    RunConversation(tree, kConsolePresentation);
    platform::ConsoleSetColour(kPlainColour);
    return 0;
  });
}
