// The engine program: plays the game in the folder given, or in the current
// directory. `--record FILE` writes the session played, for engine-replay
// --play; `--lang XX` plays the game's translation XX.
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

constexpr ToolUsage kUsage{"engine", "usage: engine [--record FILE] [--lang XX] [GAME-FOLDER]\n",
                           "plays the game whose MAP1.DEF is in GAME-FOLDER, by default the\n"
                           "current directory; DEBUG.INF is written there. --record writes\n"
                           "the session played to FILE, for engine-replay --play. --lang\n"
                           "plays the game's translation lang/XX/; without it, the first\n"
                           "language of the environment (LANGUAGE, LC_ALL, LC_MESSAGES,\n"
                           "LANG) that the game has, else the game's own files.\n"};

}  // namespace

// A statement that stops the script scanner ends the program as it ends
// calc, once the engine has put the machine back.
int main(int argc, char** argv) try {
  return ToolMain(kUsage, argc, argv, [&] {
    int next = 1;
    std::string record;
    std::optional<std::string> language;
    while (next < argc && (std::string_view(argv[next]) == "--record" ||
                           std::string_view(argv[next]) == "--lang")) {
      std::string option = argv[next];
      if (next + 1 >= argc) throw UsageError(option + " needs a value");
      if (option == "--record") record = argv[next + 1];
      else language = argv[next + 1];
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
    return RunEngine(kUsage.program, folder, language);
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
