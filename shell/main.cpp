// The engine program: plays the game in the folder given, or in the current
// directory. `--record FILE` writes the session played, for engine-replay
// --play; `--user-data` keeps the files the engine writes in the player's
// data folder.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/gamefiles.h"
#include "common/toolmain.h"
#include "platform/platform.h"
#include "script/script.h"
#include "shell/engine.h"

namespace {

constexpr ToolUsage kUsage{
    "engine", "usage: engine [--record FILE] [--user-data[=NAME]] [GAME-FOLDER]\n",
    "plays the game whose MAP1.DEF is in GAME-FOLDER, by default the\n"
    "current directory; DEBUG.INF is written there. --record writes\n"
    "the session played to FILE, for engine-replay --play. --user-data\n"
    "writes DEBUG.INF, saves and screenshots into $XDG_DATA_HOME/engine/NAME\n"
    "(~/.local/share/engine/NAME when unset) instead, NAME by default the\n"
    "game's title or its folder's name.\n"};

constexpr std::string_view kUserData = "--user-data";

// The options before the game folder, which stay in argv from `next` on.
struct EngineOptions {
  std::string record;
  std::optional<std::string> userData;
  int next = 1;
};

EngineOptions ReadOptions(int argc, char** argv) {
  EngineOptions options;
  int& next = options.next;
  while (next < argc) {
    std::string_view arg = argv[next];
    if (arg == "--record") {
      if (next + 1 >= argc) throw UsageError("--record needs a file");
      options.record = argv[next + 1];
      next += 2;
    } else if (arg == kUserData) {
      options.userData = "";
      ++next;
    } else if (arg.starts_with(kUserData) && arg[kUserData.size()] == '=') {
      options.userData = std::string(arg.substr(kUserData.size() + 1));
      if (options.userData->empty()) throw UsageError("--user-data= needs a name");
      ++next;
    } else {
      break;
    }
  }
  return options;
}

}  // namespace

// A statement that stops the script scanner ends the program as it ends
// calc, once the engine has put the machine back.
int main(int argc, char** argv) try {
  return ToolMain(kUsage, argc, argv, [&] {
    EngineOptions options = ReadOptions(argc, argv);
    int next = options.next;
    const std::string& record = options.record;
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
    return RunEngine(kUsage.program, folder, options.userData);
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
