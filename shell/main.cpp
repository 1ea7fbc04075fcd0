// The engine program: plays the game in the folder given, or in the current
// directory. `--record FILE` writes the session played, for engine-replay
// --play; `--controls FILE` reads the player's controls from FILE in place
// of the player's own controls file; `--user-data` keeps the files the
// engine writes in the player's data folder; `--lang XX` plays the game's
// translation XX.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "common/toolmain.h"
#include "platform/keys/controls.h"
#include "platform/platform.h"
#include "script/script.h"
#include "shell/engine.h"
#include "shell/start_options.h"

namespace {

constexpr ToolUsage kUsage{
    "engine",
    "usage: engine [--record FILE] [--controls FILE] [--start FILE.DEF:X,Y[,LAYER]]"
    " [--set NAME=VALUE ...] [--load N] [--debug] [--watch NAME[,NAME...]]"
    " [--user-data[=NAME]] [GAME-FOLDER]\n",
    "plays the game whose MAP1.DEF is in GAME-FOLDER, by default the\n"
    "current directory; DEBUG.INF is written there. --record writes\n"
    "the session played to FILE, for engine-replay --play. --controls\n"
    "reads the keys and gamepad buttons from FILE in place of\n"
    "$XDG_CONFIG_HOME/engine/controls.txt (~/.config/engine/controls.txt).\n"
    "--start enters the map at X,Y (pixels) right after start-up, --set sets\n"
    "a variable before the first map's arrival, --load loads slot N at start-up.\n"
    "--debug is the maker's mode: the console (`), the overlay (F2) with the\n"
    "variables of --watch, reload on a change of the game's files, F8 restarts.\n"
    "--user-data writes DEBUG.INF, saves and screenshots into\n"
    "$XDG_DATA_HOME/engine/NAME (~/.local/share/engine/NAME when unset)\n"
    "instead, NAME by default the game's Title or its folder's name.\n"
    "--lang XX plays the game's translation lang/XX/; without it, the first\n"
    "language of the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that\n"
    "the game has, else the game's own files.\n"};

constexpr std::string_view kUserData = "--user-data";

// --user-data, or --user-data=NAME: the name, empty for the game's own.
bool TakeUserData(std::optional<std::string>& userData, std::string_view arg) {
  if (arg == kUserData) {
    userData = "";
    return true;
  }
  if (!arg.starts_with(kUserData) || arg[kUserData.size()] != '=') return false;
  userData = std::string(arg.substr(kUserData.size() + 1));
  if (userData->empty()) throw UsageError("--user-data= needs a name");
  return true;
}

// The player's controls: the file named, else the player's own when there
// is one. Lines passed over are reported as "engine: FILE:LINE: REASON". A
// named file that cannot be read is a FatalError; the player's own is
// reported and the defaults kept.
void UseControls(const std::string& named) {
  std::string file = named.empty() ? platform::DefaultControlsFile() : named;
  std::error_code error;
  if (named.empty() && !std::filesystem::exists(file, error)) return;
  std::vector<platform::ControlsProblem> problems;
  try {
    platform::SetControls(platform::ReadControlsFile(file, problems));
  } catch (const FatalError& e) {
    if (!named.empty()) throw;
    std::fprintf(stderr, "%s: %s; the default controls are used\n", kUsage.program, e.what());
  }
  for (const platform::ControlsProblem& problem : problems) {
    std::fprintf(stderr, "%s: %s:%d: %s\n", kUsage.program, file.c_str(), problem.line,
                 problem.reason.c_str());
  }
}

}  // namespace

// A statement that stops the script scanner ends the program as it ends
// calc, once the engine has put the machine back.
int main(int argc, char** argv) try {
  return ToolMain(kUsage, argc, argv, [&] {
    std::string record;
    std::string controls;
    std::string folder;
    bool folderGiven = false;
    StartOptions options;
    std::optional<std::string> userData;
    for (int i = 1; i < argc; ++i) {
      std::string_view arg = argv[i];
      if (TakeStartOption(options, i, argc, argv) || TakeUserData(userData, arg)) continue;
      if (arg == "--record" || arg == "--controls") {
        if (i + 1 >= argc) throw UsageError(std::string(arg) + " needs a file");
        (arg == "--record" ? record : controls) = argv[++i];
      } else if (!arg.empty() && arg[0] == '-') {
        throw UsageError(std::string("unknown option ") + argv[i]);
      } else if (folderGiven) {
        throw UsageError("one game folder at most");
      } else {
        folder = arg;
        folderGiven = true;
      }
    }
    // A folder without the first map is no game: said before anything starts.
    namespace fs = std::filesystem;
    fs::path dir = folder.empty() ? fs::current_path() : fs::path(folder);
    if (fs::is_directory(dir) && !fs::exists(fs::symlink_status(dir / kFirstMapFile))) {
      std::fprintf(stderr, "%s: %s is not a game folder: it has no %s\n", kUsage.program,
                   dir.c_str(), kFirstMapFile);
      return 1;
    }
    try {
      UseControls(controls);
    } catch (const FatalError& e) {
      std::fprintf(stderr, "%s: %s\n", kUsage.program, e.what());
      return 1;
    }
    // The engine goes into the game's folder: the session is named from here.
    if (!record.empty()) {
      platform::RecordSession(folder.empty() ? record : std::filesystem::absolute(record).string());
    }
    return RunEngine(kUsage.program, folder, options, userData);
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
