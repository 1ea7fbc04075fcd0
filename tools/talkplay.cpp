// talkplay: runs a conversation file in the terminal, as the engine would
// run it, with the console presentation: text in colour, menus chosen with
// a digit key. With standard input not a terminal the keys are read from it;
// once it has ended, the conversation goes on to no further node, so that
// one that would run for ever ends there.
//
//   talkplay FILE.TLK
#include <cstdio>
#include <string>

#include "common/fatal.h"
#include "common/toolmain.h"
#include "deffile/defquery.h"
#include "deffile/deftree.h"
#include "platform/platform.h"
#include "script/script.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"

namespace {

constexpr std::uint8_t kPlainColour = 7;  // the terminal's colour is left like this

constexpr ToolUsage kUsage{"talkplay",
                           "usage: talkplay FILE.TLK\n"
                           "runs the conversation of a talk file, from its node main, in the\n"
                           "terminal; a menu item is chosen with its digit key.\n"};

}  // namespace

// A statement that stops the script scanner ends the program as it ends
// calc.
int main(int argc, char** argv) try {
  return ToolMain(kUsage, argc, argv, [&] {
    if (argc == 1) throw UsageError("");
    if (argv[1][0] == '-') throw UsageError(std::string("unknown option ") + argv[1]);
    if (argc > 2) throw UsageError("one talk file at a time");
    return RunTool(kUsage.program, argv[1], 1, [&] {
      DefTree tree;
      LoadTalkFile(tree, argv[1]);
      ExpectTextFile(argv[1], "a talk file");
      DefCursor cursor;
      if (!FindLine(cursor, tree, "#node main", false)) {
        throw FatalError(std::string(argv[1]) +
                         " has no \"#node main\", where a conversation starts");
      }
      RunConversation(tree, kConsolePresentation);
      platform::ConsoleSetColour(kPlainColour);
      return 0;
    });
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
