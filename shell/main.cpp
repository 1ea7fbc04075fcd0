// The engine program: plays the game in the folder given, or in the current
// directory. `--record FILE` writes the session played, for engine-replay
// --play.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/toolmain.h"
#include "platform/platform.h"
#include "script/script.h"
#include "shell/engine.h"

namespace {

constexpr ToolUsage kUsage{"engine", "usage: engine [--record FILE] [GAME-FOLDER]\n",
                           "plays the game whose MAP1.DEF is in GAME-FOLDER, by default the\n"
                           "current directory; DEBUG.INF is written there. --record writes\n"
                           "the session played to FILE, for engine-replay --play.\n"};

}  // namespace

// A statement that stops the script scanner ends the program as it ends
// calc, once the engine has put the machine back.
int main(int argc, char** argv) try {
  return ToolMain(kUsage, argc, argv, [&] {
    int next = 1;
    std::string record;
    if (next < argc && std::string_view(argv[next]) == "--record") {
      if (next + 1 >= argc) throw UsageError("--record needs a file");
      record = argv[next + 1];
      next += 2;
    }
    if (argc - next > 1) throw UsageError("one game folder at most");
    if (next < argc && argv[next][0] == '-')
      throw UsageError(std::string("unknown option ") + argv[next]);
    std::string folder = next < argc ? argv[next] : "";
    // The engine goes into the game's folder: the session is named from here.
    if (!record.empty()) {
      platform::RecordSession(folder.empty() ? record : std::filesystem::absolute(record).string());
    }
    return RunEngine(kUsage.program, folder);
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
