// The engine program: plays the game in the folder given, or in the current
// directory. `--record FILE` writes the session played, for engine-replay
// --play.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/gamefiles.h"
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
    // A folder without the first map is no game: said before anything starts.
    namespace fs = std::filesystem;
    fs::path dir = folder.empty() ? fs::current_path() : fs::path(folder);
    if (fs::is_directory(dir) && !fs::exists(fs::symlink_status(dir / kFirstMapFile))) {
      std::fprintf(stderr, "%s: %s is not a game folder: it has no %s\n", kUsage.program,
                   dir.c_str(), kFirstMapFile);
      return 1;
    }
    // The engine goes into the game's folder: the session is named from here.
    if (!record.empty()) {
      platform::RecordSession(folder.empty() ? record : std::filesystem::absolute(record).string());
    }
    return RunEngine(kUsage.program, folder);
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
