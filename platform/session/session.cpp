// Sessions written while the engine runs and read back event by event.
#include "platform/session/session.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/textlines.h"
#include "platform/platform.h"

namespace platform::session {
namespace {

constexpr std::string_view kHeader = "engine-session 1";
constexpr std::string_view kGamePrefix = "game ";
constexpr std::string_view kLanguagePrefix = "language ";
constexpr char kRefresh = static_cast<char>(PumpKind::Refresh);
constexpr char kPump = static_cast<char>(PumpKind::Pump);
constexpr char kTicksTaken = 'T';
constexpr char kTicksDropped = 'Z';
constexpr char kQuitInPoll = 'Q';
constexpr char kReload = 'L';
constexpr char kRun = '*';
// An hour of play is a few megabytes.
constexpr ReadLimit kSessionLimit{std::size_t{1} << 30, "a session"};

// One event as a line holds it. `count` is the number of ticks of a 'T',
// how many pumps in a row an empty 'R' or 'P' stands for, or the poll of
// a 'Q'.
struct Event {
  char kind = 0;
  std::vector<std::uint8_t> bytes;
  std::int64_t count = 1;
};

// The session being written. Empty pumps of one kind in a row wait in
// `run` and become one line when something else comes.
struct Recorder {
  std::string name;  // empty: nothing is recorded
  File file;
  std::vector<std::uint8_t> bytes;  // delivered in the pump under way
  char runKind = 0;
  std::int64_t run = 0;
  std::int64_t polls = 0;  // PollQuit calls since the last event
  bool quitInPoll = false;
};

struct Player {
  std::string name;  // empty: nothing is played
  std::vector<std::uint8_t> text;
  std::vector<std::string_view> lines;
  std::size_t next = 0;  // index of the line to read next
  std::string game;
  std::string language;    // the language it was played in
  Event event;             // the last line read
  std::int64_t run = 0;    // times it is still to be given
  std::int64_t polls = 0;  // PollQuit calls since the last event
};

Recorder recorder;
Player player;
std::string gameName;  // for the header of a recording
std::string language;  // likewise; empty for none

// Writes the text, after the header when it opens the file.
void WriteText(std::string_view text) {
  std::string written;
  if (!recorder.file) {
    recorder.file.reset(std::fopen(recorder.name.c_str(), "wb"));
    if (!recorder.file) ThrowIoError("write", recorder.name, errno);
    written = std::string(kHeader) + "\n" + std::string(kGamePrefix) + gameName + "\n";
    if (!language.empty()) written += std::string(kLanguagePrefix) + language + "\n";
  }
  written += text;
  if (std::fwrite(written.data(), 1, written.size(), recorder.file.get()) != written.size() ||
      std::fflush(recorder.file.get()) != 0) {
    ThrowIoError("write", recorder.name, errno);
  }
}

// Writes the waiting run of empty pumps, if any.
void WriteRun() {
  if (recorder.run == 0) return;
  std::string line(1, recorder.runKind);
  if (recorder.run > 1) line += kRun + std::to_string(recorder.run);
  recorder.run = 0;
  WriteText(line + "\n");
}

void WriteEvent(char kind, std::string_view rest) {
  if (recorder.name.empty()) return;
  recorder.polls = 0;
  WriteRun();
  WriteText(std::string(1, kind) + std::string(rest) + "\n");
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

[[noreturn]] void Refuse(std::size_t line, const std::string& why) {
  throw FatalError("cannot play " + player.name + ": line " + std::to_string(line) + ": " + why);
}

// A whole number of the line, within the range; anything else refuses it.
std::int64_t ReadCount(std::string_view text, std::int64_t least, std::size_t line) {
  std::int64_t value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least ||
      value > std::numeric_limits<std::int32_t>::max()) {
    Refuse(line, "not a count: " + Excerpt(text));
  }
  return value;
}

// Bytes written as " XX" each.
std::vector<std::uint8_t> ReadBytes(std::string_view text, std::size_t line) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t at = 0; at < text.size(); at += 3) {
    unsigned value = 0;
    const char* digits = text.data() + at + 1;
    if (text.size() - at < 3 || text[at] != ' ' ||
        std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2) {
      Refuse(line, "not key bytes: " + Excerpt(text));
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

Event ReadEvent(std::string_view text, std::size_t line) {
  Event event;
  event.kind = text.empty() ? 0 : text[0];
  std::string_view rest = text.substr(text.empty() ? 0 : 1);
  bool pump = event.kind == kRefresh || event.kind == kPump;
  if ((event.kind == kTicksTaken || event.kind == kQuitInPoll) && rest.starts_with(' ')) {
    event.count = ReadCount(rest.substr(1), event.kind == kTicksTaken ? 0 : 1, line);
  } else if (pump && rest.starts_with(kRun)) {
    event.count = ReadCount(rest.substr(1), 1, line);
  } else if (pump || event.kind == kReload) {
    event.bytes = ReadBytes(rest, line);
  } else if (event.kind != kTicksDropped || !rest.empty()) {
    Refuse(line, "not an event: " + Excerpt(text));
  }
  return event;
}

std::string_view EventName(char kind) {
  switch (kind) {
    case kRefresh: return "a refresh";
    case kPump: return "a pump of a waiting loop";
    case kTicksTaken: return "a taking of ticks";
    case kQuitInPoll: return "the end in a long computation";
    case kReload: return "a reload of the game's files";
    default: return "a drop of the ticks";
  }
}

// The next event, which must be of the kind; past the last one the run ends
// as the session did. An empty pump of a run is the run's line once more.
Event Expect(char kind) {
  if (player.run == 0) {
    if (player.next == player.lines.size()) throw QuitRequested{};
    std::size_t line = ++player.next;
    player.event = ReadEvent(player.lines[line - 1], line);
    bool runs = player.event.kind == kRefresh || player.event.kind == kPump;
    player.run = runs ? player.event.count : 1;
  }
  player.polls = 0;
  if (player.event.kind != kind) {
    Refuse(player.next, "the run went another way: " + std::string(EventName(kind)) +
                            " where the session has " + std::string(EventName(player.event.kind)) +
                            " (was it recorded of this game, \"" + player.game + "\"?)");
  }
  --player.run;
  return player.event;
}

// A played session's last line may say at which poll after the event
// before it the session ended.
void PlayPoll() {
  if (player.run != 0 || player.next == player.lines.size() ||
      !player.lines[player.next].starts_with(kQuitInPoll)) {
    return;
  }
  ++player.polls;
  if (ReadEvent(player.lines[player.next], player.next + 1).count == player.polls)
    throw QuitRequested{};
}

}  // namespace

void Reset() {
  recorder = Recorder{};
  player = Player{};
  gameName.clear();
  language.clear();
}

void NameGame(std::string_view name) { gameName = name; }

std::string PlayedLanguage() { return player.language; }

void NoteKeyByte(std::uint8_t byte) {
  if (!recorder.name.empty()) recorder.bytes.push_back(byte);
}

void NotePump(PumpKind kind) {
  if (recorder.name.empty()) return;
  recorder.polls = 0;
  auto letter = static_cast<char>(kind);
  if (recorder.bytes.empty()) {
    if (recorder.runKind != letter) WriteRun();
    recorder.runKind = letter;
    ++recorder.run;
    return;
  }
  WriteEvent(letter, HexBytes(recorder.bytes));
  recorder.bytes.clear();
}

void StartPlaying(const std::string& file) {
  player = Player{};
  player.text = ReadFileBytes(file, kSessionLimit, FileOrigin::kUser);
  player.lines =
      SplitLines({reinterpret_cast<const char*>(player.text.data()), player.text.size()});
  player.name = file;
  if (player.lines.size() < 2 || player.lines[0] != kHeader ||
      !player.lines[1].starts_with(kGamePrefix)) {
    throw FatalError("cannot play " + file + ": not a session of this engine (\"" +
                     std::string(kHeader) + "\" and a game's name first)");
  }
  player.game = player.lines[1].substr(kGamePrefix.size());
  player.next = 2;
  if (player.lines.size() > 2 && player.lines[2].starts_with(kLanguagePrefix)) {
    player.language = player.lines[2].substr(kLanguagePrefix.size());
    player.next = 3;
  }
}

bool Playing() { return !player.name.empty(); }

void Poll(void (*look)()) {
  ++recorder.polls;
  try {
    look();
  } catch (const QuitRequested&) {
    recorder.quitInPoll = true;
    throw;
  }
  if (Playing()) PlayPoll();
}

std::vector<std::uint8_t> PlayPump(PumpKind kind) { return Expect(static_cast<char>(kind)).bytes; }

}  // namespace platform::session

namespace platform {

using session::player;
using session::recorder;

std::int32_t TakeTicks(std::atomic<std::int32_t>& count) {
  auto ticks = count.exchange(0);
  if (session::Playing())
    ticks = static_cast<std::int32_t>(session::Expect(session::kTicksTaken).count);
  session::WriteEvent(session::kTicksTaken, " " + std::to_string(ticks));
  return ticks;
}

void DropTicks(std::atomic<std::int32_t>& count) {
  count = 0;
  if (session::Playing()) session::Expect(session::kTicksDropped);
  session::WriteEvent(session::kTicksDropped, "");
}

std::string TakeReload(const std::string& due) {
  std::string files = due;
  if (session::Playing()) {
    files.clear();
    bool next = player.run == 0 && player.next < player.lines.size() &&
                player.lines[player.next].starts_with(session::kReload);
    if (next) {
      std::vector<std::uint8_t> bytes = session::Expect(session::kReload).bytes;
      files.assign(bytes.begin(), bytes.end());
    }
  }
  if (!files.empty())
    session::WriteEvent(session::kReload,
                        session::HexBytes(std::vector<std::uint8_t>(files.begin(), files.end())));
  return files;
}
void NoteLanguage(std::string_view code) { session::language = code; }

void RecordSession(const std::string& file) {
  recorder = session::Recorder{};
  recorder.name = file;
}

void EndSession() {
  if (recorder.name.empty()) return;
  session::WriteRun();
  session::WriteText(recorder.quitInPoll ? std::string(1, session::kQuitInPoll) + " " +
                                               std::to_string(recorder.polls) + "\n"
                                         : "");
  std::string name = recorder.name;
  bool closed = std::fclose(recorder.file.release()) == 0;
  int error = errno;
  recorder = session::Recorder{};
  if (!closed) ThrowIoError("write", name, error);
}

}  // namespace platform
