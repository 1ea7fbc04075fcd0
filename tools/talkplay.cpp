// talkplay: runs a conversation file in the terminal, as the engine would
// run it, with the console presentation: text in colour, menus chosen with
// a digit key. With standard input not a terminal the keys are read from it.
// Text waits for no key, so nodes go on jumping after the input has ended;
// a menu offered then ends the conversation. Nodes that jump to each other
// for ever run until SIGINT or SIGTERM (status 0, as a quit) or until the
// output is closed (status 1, with nothing said).
//
//   talkplay FILE.TLK
#include <csignal>
#include <cstdio>
#include <string>

#include "common/fatal.h"
#include "common/toolmain.h"
#include "deffile/defquery.h"
#include "deffile/deftree.h"
#include "platform/platform.h"
#include "platform/signal/stop_signal.h"
#include "script/script.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"

namespace {

constexpr std::uint8_t kPlainColour = 7;  // the terminal's colour is left like this
constexpr int kClosedOutputStatus = 1;

constexpr ToolUsage kUsage{"talkplay",
                           "usage: talkplay FILE.TLK\n"
                           "runs the conversation of a talk file, from its node main, in the\n"
                           "terminal; a menu item is chosen with its digit key.\n"};

// Runs the conversation until it ends or a stop signal asks to quit, in a
// node's jumps or in a file's own loop within a node.
void Play(DefTree& tree) {
  platform::CatchStopSignals();
  GlobalDefWalk().SetPoll(platform::ThrowIfStopSignalled);
  Presentation console = kConsolePresentation;
  console.poll = platform::ThrowIfStopSignalled;
  try {
    RunConversation(tree, console);
  } catch (const platform::QuitRequested&) {
    // Asked to quit: ends as a conversation does.
  }
  platform::ConsoleSetColour(kPlainColour);
}

}  // namespace

// A statement that stops the script scanner ends the program as it ends
// calc.
int main(int argc, char** argv) try {
  return ToolMain(kUsage, argc, argv, [&] {
    if (argc == 1) throw UsageError("");
    if (argv[1][0] == '-') throw UsageError(std::string("unknown option ") + argv[1]);
    if (argc > 2) throw UsageError("one talk file at a time");
    // A reader that goes away is a closed output, not a death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    try {
      return RunTool(kUsage.program, argv[1], 1, [&] {
        DefTree tree;
        LoadTalkFile(tree, argv[1], FileOrigin::kUser);
        ExpectTextFile(argv[1], "a talk file", FileOrigin::kUser);
        DefCursor cursor;
        if (!FindLine(cursor, tree, "#node main", false)) {
          throw FatalError(std::string(argv[1]) +
                           " has no \"#node main\", where a conversation starts");
        }
        Play(tree);
        return 0;
      });
    } catch (const platform::ConsoleClosed&) {
      return kClosedOutputStatus;
    }
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
