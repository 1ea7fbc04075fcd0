// engine-replay: runs the engine on the headless backend, in a game folder
// or the current directory, with keys from a file, and writes snapshots, a
// frame hash and a log of the sounds.
//
//   engine-replay [--keys FILE | --play SESSION] [--record SESSION]
//                 [--until MS] [--snap MS=FILE.png ...] [--hash] [--sound-log FILE]
//                 [--start FILE.DEF:X,Y[,LAYER]] [--set NAME=VALUE ...] [--load N]
//                 [--debug] [--watch NAME[,NAME...]] [--change MS=NAME=SOURCE ...]
//                 [GAME-FOLDER]
//
// A keys file has lines "MS down CODE" and "MS up CODE" (virtual
// milliseconds, set-1 scan code in decimal); "#" starts a comment. A
// session, recorded by `engine --record` or by --record here, is played
// back exactly; times are still the replay's virtual milliseconds.
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/textlines.h"
#include "common/toolmain.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/session/session.h"
#include "script/script.h"
#include "shell/engine.h"
#include "shell/start_options.h"
#include "video/pngio.h"

namespace {

// A keys file of a long session holds a few thousand lines.
constexpr ReadLimit kKeysFileLimit{16u << 20, "a keys file"};

constexpr ToolUsage kUsage{
    "engine-replay",
    "usage: engine-replay [--keys FILE | --play SESSION] [--record SESSION] [--until MS]"
    " [--snap MS=FILE.png ...] [--hash] [--sound-log FILE]\n"
    "       [--start FILE.DEF:X,Y[,LAYER]] [--set NAME=VALUE ...] [--load N] [--debug]"
    " [--watch NAME[,NAME...]] [--change MS=NAME=SOURCE ...] [GAME-FOLDER]\n",
    "runs the game of GAME-FOLDER (by default the current directory) with no\n"
    "window on a virtual clock, pressing the keys of FILE, until Escape or MS\n"
    "milliseconds; --snap writes what was on screen at MS as PNG, --hash prints\n"
    "a hash of the last frame, --sound-log writes a line \"MS WORD [FILE]\" for\n"
    "each sound (effect, music, stop, mute, unmute). A keys file has lines \"MS down CODE\" and\n"
    "\"MS up CODE\" (set-1 scan codes in decimal); \"#\" starts a comment.\n"
    "--play plays back a session recorded by `engine --record` or --record\n"
    "here, and says first which of the game's files differ from those it was\n"
    "recorded on; times stay the replay's virtual milliseconds. Every time\n"
    "is 3155760000000 ms (100 years) at most.\n"
    "--lang XX plays the game's translation lang/XX/ (a played session: the one\n"
    "it was recorded in); the environment is never read for it.\n"
    "Files are named from the folder engine-replay was started in.\n"
    "--start, --set, --load, --debug and --watch are the engine's own.\n"
    "--change copies SOURCE over NAME of the game folder at MS, for the watch\n"
    "of --debug to see.\n"};

// The largest file --change copies: as large as any file of a game.
constexpr ReadLimit kChangeLimit{std::size_t{1} << 28, "a changed file"};

struct Options {
  std::string keys;
  std::string play;                    // a session to play back
  std::string record;                  // where the session is recorded
  std::vector<std::string> snapFiles;  // named from the folder engine-replay was started in
  std::string folder;
  std::string soundLog;  // named from the folder engine-replay was started in
  bool hash = false;
  StartOptions start;  // the engine's options for makers
};

[[noreturn]] void Usage(const std::string& problem) { throw UsageError(problem); }

// A time of the virtual clock, 0 to kMaxRunMs milliseconds; anything else
// is a usage error naming where it stands (the option, or the keys file's
// line).
std::int64_t ParseMs(std::string_view text, const std::string& where) {
  std::int64_t ms = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
  bool whole = end == text.data() + text.size() && !text.empty();
  if (whole && (error == std::errc::result_out_of_range || ms > platform::kMaxRunMs)) {
    Usage(where + ": " + Excerpt(text) + " ms is more than 100 years (" +
          std::to_string(platform::kMaxRunMs) + " ms)");
  }
  if (!whole || error != std::errc() || ms < 0)
    Usage(where + ": not a time in milliseconds: " + QuotedExcerpt(text));
  return ms;
}

// Schedules the key events of a keys file; a line that does not read is an
// error naming the line.
void LoadKeys(const std::string& name) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(name, kKeysFileLimit, FileOrigin::kUser);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  int number = 0;
  for (std::string_view whole : SplitLines(text)) {
    ++number;
    std::istringstream words(std::string(whole.substr(0, whole.find('#'))));
    std::string ms, action;
    int code = -1;
    if (!(words >> ms)) continue;
    std::string rest;
    if (!(words >> action >> code) || (action != "down" && action != "up") || code < 0 ||
        code > 127 || (words >> rest)) {
      Usage(name + ":" + std::to_string(number) + ": expected \"MS down CODE\" or \"MS up CODE\"");
    }
    auto byte = static_cast<std::uint8_t>(action == "up" ? code | 0x80 : code);
    platform::headless::ScheduleKeyByte(ParseMs(ms, name + ":" + std::to_string(number)), byte);
  }
}

// Schedules the copy of "MS=NAME=SOURCE": SOURCE, read now, is written
// over NAME of the game folder when the virtual clock reaches MS.
void ScheduleChange(const std::string& spec) {
  std::size_t first = spec.find('=');
  std::size_t second = first == std::string::npos ? first : spec.find('=', first + 1);
  if (second == std::string::npos || second == first + 1 || second + 1 == spec.size())
    Usage("--change wants MS=NAME=SOURCE");
  std::string name = spec.substr(first + 1, second - first - 1);
  std::vector<std::uint8_t> bytes =
      ReadFileBytes(spec.substr(second + 1), kChangeLimit, FileOrigin::kUser);
  platform::headless::ScheduleCall(ParseMs(std::string_view(spec).substr(0, first), "--change"),
                                   [name, bytes] { WriteGameFile(name, bytes); });
}

Options ParseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(arg + " needs a value");
      return argv[++i];
    };
    if (TakeStartOption(options.start, i, argc, argv)) {
      continue;
    } else if (arg == "--keys") {
      options.keys = value();
    } else if (arg == "--until") {
      platform::headless::SetEndTime(ParseMs(value(), arg));
    } else if (arg == "--snap") {
      std::string spec = value();
      std::size_t eq = spec.find('=');
      if (eq == std::string::npos || eq + 1 == spec.size()) Usage("--snap wants MS=FILE.png");
      platform::headless::ScheduleSnapshot(ParseMs(std::string_view(spec).substr(0, eq), arg));
      options.snapFiles.push_back(std::filesystem::absolute(spec.substr(eq + 1)).string());
    } else if (arg == "--change") {
      ScheduleChange(value());
    } else if (arg == "--sound-log") {
      options.soundLog = std::filesystem::absolute(value()).string();
    } else if (arg == "--hash") {
      options.hash = true;
    } else if (arg == "--play") {
      options.play = value();
    } else if (arg == "--record") {
      options.record = value();
    } else if (arg.empty() || arg[0] == '-' || !options.folder.empty()) {
      Usage("unknown argument " + arg);
    } else {
      options.folder = arg;
    }
  }
  if (!options.keys.empty() && !options.play.empty()) Usage("--keys and --play exclude each other");
  // The engine goes into the game's folder: the sessions are named from here.
  if (!options.folder.empty()) {
    if (!options.play.empty()) options.play = std::filesystem::absolute(options.play).string();
    if (!options.record.empty())
      options.record = std::filesystem::absolute(options.record).string();
  }
  return options;
}

void WriteSnapshots(const std::vector<std::string>& files) {
  std::vector<platform::headless::Picture> pictures = platform::headless::Snapshots();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& p = pictures[i];
    std::vector<std::uint8_t> pixels(p.pixels.begin(), p.pixels.end());
    WriteIndexedPng(files[i], platform::kScreenWidth, platform::kScreenHeight, pixels,
                    p.palette.data());
  }
}

// One line for each sound: the virtual millisecond, the word, the file.
void WriteSoundLog(const std::string& name) {
  std::string text;
  for (const platform::headless::SoundEvent& event : platform::headless::SoundLog()) {
    text += std::to_string(event.ms) + " " + event.word;
    if (!event.file.empty()) text += " " + event.file;
    text += "\n";
  }
  WriteFileSafely(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Runs the engine and writes what the options ask for; a run that failed
// (the engine has reported why) has no hash.
int Replay(const Options& options) {
  if (!options.keys.empty()) LoadKeys(options.keys);
  StartOptions start = options.start;
  if (!options.play.empty()) {
    platform::session::StartPlaying(options.play);
    // A played session plays in the language it was recorded in.
    if (!start.language) start.language = platform::session::PlayedLanguage();
  }
  if (!options.record.empty()) platform::RecordSession(options.record);
  int status = RunEngine(kUsage.program, options.folder, start);
  WriteSnapshots(options.snapFiles);
  if (!options.soundLog.empty()) WriteSoundLog(options.soundLog);
  if (options.hash && status == 0) {
    std::printf("%016" PRIx64 "\n", platform::headless::HashPicture(platform::headless::Screen()));
  }
  return status;
}

}  // namespace

// A statement that stops the script scanner ends the run as it ends the
// engine, with nothing written after it.
int main(int argc, char** argv) try {
  return ToolMain(kUsage, argc, argv, [&] {
    platform::headless::Reset();
    Options options = ParseArguments(argc, argv);
    std::string input = !options.play.empty()  ? options.play
                        : options.keys.empty() ? "the run"
                                               : options.keys;
    return RunTool(kUsage.program, input, 1, [&] { return Replay(options); });
  });
} catch (const ScriptStop& stop) {
  return EndOnScriptStop(stop);
}
