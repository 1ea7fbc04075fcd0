// The engine program: plays the game in the folder given, or in the current
// directory.
#include "shell/engine.h"
#include "tools/toolmain.h"

namespace {

constexpr ToolUsage kUsage{"engine", "usage: engine [GAME-FOLDER]\n",
                           "plays the game whose MAP1.DEF is in GAME-FOLDER, by default the\n"
                           "current directory; DEBUG.INF is written there.\n"};

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    if (argc > 2) throw UsageError("one game folder at most");
    if (argc == 2 && argv[1][0] == '-') throw UsageError(std::string("unknown option ") + argv[1]);
    return RunEngine(kUsage.program, argc == 2 ? argv[1] : "");
  });
}
