// Sessions written while the engine runs and read back event by event.
#include "platform/session/session.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <utility>

#include "common/fatal.h"
#include "common/fileio.h"
#include "platform/platform.h"
#include "platform/session/session_file.h"

namespace platform::session {
namespace {

constexpr std::size_t kFilesNamed = 10;  // changed files a report names before "and N more"

// The session being written. Empty pumps of one kind in a row wait in
// `run` and become one line when something else comes.
struct Recorder {
  std::string name;  // empty: nothing is recorded
  File file;
  std::vector<FileMark> files;      // the game's files, for the header
  std::vector<std::uint8_t> bytes;  // delivered in the pump under way
  char runKind = 0;
  std::int64_t run = 0;
  std::int64_t polls = 0;  // PollQuit calls since the last event
  bool quitInPoll = false;
};

struct Player {
  std::unique_ptr<Reader> reader;  // none: nothing is played
  Event event;                     // the last event read
  std::size_t line = 0;            // its line
  std::int64_t run = 0;            // times it is still to be given
  std::int64_t polls = 0;          // PollQuit calls since the last event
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
    written = HeaderText(gameName, language, recorder.files);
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
  Event run{recorder.runKind, {}, recorder.run};
  recorder.run = 0;
  WriteText(EventLine(run));
}

void WriteEvent(const Event& event) {
  if (recorder.name.empty()) return;
  recorder.polls = 0;
  WriteRun();
  WriteText(EventLine(event));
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
const Event& Expect(char kind) {
  if (player.run == 0) {
    if (!player.reader->NextEvent(player.event)) throw QuitRequested{};
    player.line = player.reader->Line();
    bool runs = player.event.kind == kRefresh || player.event.kind == kPump;
    player.run = runs ? player.event.count : 1;
  }
  player.polls = 0;
  if (player.event.kind != kind) {
    player.reader->Refuse(
        player.line, "the run went another way: " + std::string(EventName(kind)) +
                         " where the session has " + std::string(EventName(player.event.kind)) +
                         " (was it recorded of this game, \"" + player.reader->Game() + "\"?)");
  }
  --player.run;
  return player.event;
}

// A played session's last line may say at which poll after the event
// before it the session ended.
void PlayPoll() {
  if (player.run != 0) return;
  std::int64_t quitAt = player.reader->QuitComesNext();
  if (quitAt != 0 && ++player.polls == quitAt) throw QuitRequested{};
}

// The files whose marks differ between the session's header, read one at a
// time, and the game now: the first kFilesNamed names and how many more.
struct Differences {
  std::vector<std::string> names;
  std::size_t more = 0;
  bool any = false;  // whether the header noted files at all
  void Add(const std::string& name) {
    if (names.size() < kFilesNamed) {
      names.push_back(name);
    } else {
      ++more;
    }
  }
};

Differences Compare(const std::vector<FileMark>& now) {
  std::map<std::string, std::pair<std::string, bool>> marks;  // mark, and whether noted then
  for (const FileMark& file : now) marks[file.name] = {file.mark, false};
  Differences differences;
  for (FileMark then; player.reader->NextFile(then);) {
    differences.any = true;
    auto found = marks.find(then.name);
    if (found == marks.end() || found->second.first != then.mark) differences.Add(then.name);
    if (found != marks.end()) found->second.second = true;
  }
  for (const auto& [name, mark] : marks) {
    if (!mark.second) differences.Add(name);
  }
  return differences;
}

// What a played session says of the game's files it was recorded on and
// those there are now.
std::string CompareFiles(const std::vector<FileMark>& now) {
  Differences differences = Compare(now);
  if (!differences.any || differences.names.empty()) return "";  // older sessions note none
  std::string list;
  for (const std::string& name : differences.names)
    list += (list.empty() ? "" : ", ") + QuotedExcerpt(name);
  if (differences.more != 0) list += " and " + std::to_string(differences.more) + " more";
  return player.reader->Name() + " was recorded on other game files: " + list +
         " differ now; the replay goes on and may go another way";
}

}  // namespace

void Reset() {
  recorder = Recorder{};
  player = Player{};
  gameName.clear();
  language.clear();
}

void NameGame(std::string_view name) { gameName = name; }

std::string PlayedLanguage() { return Playing() ? player.reader->Language() : ""; }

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
  WriteEvent({letter, recorder.bytes, 1});
  recorder.bytes.clear();
}

void StartPlaying(const std::string& file) {
  player = Player{};
  player.reader = std::make_unique<Reader>(file);
}

bool Playing() { return player.reader != nullptr; }

void Poll(void (*look)()) {
  ++recorder.polls;
  try {
    look();
    if (Playing()) PlayPoll();
  } catch (const QuitRequested&) {
    recorder.quitInPoll = true;
    throw;
  }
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
  session::WriteEvent({session::kTicksTaken, {}, ticks});
  return ticks;
}

void DropTicks(std::atomic<std::int32_t>& count) {
  count = 0;
  if (session::Playing()) session::Expect(session::kTicksDropped);
  session::WriteEvent({session::kTicksDropped, {}, 1});
}

std::string NoteGameFiles(const std::function<std::vector<std::string>()>& list) {
  if (recorder.name.empty() && !session::Playing()) return "";
  std::vector<std::string> names = list();
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<session::FileMark> files;
  files.reserve(names.size());
  for (const std::string& name : names) files.push_back(session::MarkFile(name));
  std::string report = session::Playing() ? session::CompareFiles(files) : "";
  recorder.files = std::move(files);
  return report;
}

std::string TakeReload(const std::string& due) {
  std::string files = due;
  if (session::Playing()) {
    files.clear();
    if (player.run == 0 && player.reader->NextKind() == session::kReload) {
      const std::vector<std::uint8_t>& bytes = session::Expect(session::kReload).bytes;
      files.assign(bytes.begin(), bytes.end());
    }
  }
  if (!files.empty()) session::WriteEvent({session::kReload, {files.begin(), files.end()}, 1});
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
  session::WriteText(
      recorder.quitInPoll ? session::EventLine({session::kQuitInPoll, {}, recorder.polls}) : "");
  std::string name = recorder.name;
  bool closed = std::fclose(recorder.file.release()) == 0;
  int error = errno;
  recorder = session::Recorder{};
  if (!closed) ThrowIoError("write", name, error);
}

}  // namespace platform
