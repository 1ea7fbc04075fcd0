// Fuzz target for recorded sessions: the input is a session file. A file
// the reader takes, written back line by line, reads as the same header,
// files and events. A short one is also played back on the headless
// backend, each event asked for as the engine would ask, while the run is
// recorded again: every pump gives its key bytes, the ticks come as
// written, a reload names its files, the run ends at the poll of a 'Q', and
// the recording is the session with its empty pumps in a row joined. The
// game's files are one of the target's own, so that the comparison with
// the header's runs too.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal.h"
#include "common/hash.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/session/session.h"
#include "platform/session/session_file.h"

namespace {

namespace fs = std::filesystem;
using platform::session::Event;
using platform::session::FileMark;
using platform::session::Reader;

// Pumps, ticks and polls played of one input at most.
constexpr std::int64_t kMostPlayed = 20000;

constexpr const char* kMap = "MAP1.DEF";
constexpr std::string_view kMapText = "#map\n#end\n";

// The map's mark as a session notes it.
FileMark MapMark() {
  Fnv1a hash;
  hash.Add(reinterpret_cast<const std::uint8_t*>(kMapText.data()), kMapText.size());
  return {kMap, std::to_string(kMapText.size()) + " " + hash.Hex()};
}

fs::path scratch;

void RemoveScratch() { fs::remove_all(scratch); }

fs::path Scratch() {
  if (scratch.empty()) {
    scratch = fs::temp_directory_path() / ("session_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    std::atexit(RemoveScratch);
    std::ofstream(scratch / kMap) << kMapText;
  }
  return scratch;
}

void WriteBytes(const fs::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

struct Session {
  std::string game;
  std::string language;
  std::vector<FileMark> files;
  std::vector<Event> events;
};

// The whole session, or false when the reader refuses it.
bool ReadSession(const std::string& file, Session& session) {
  try {
    Reader reader(file);
    session.game = reader.Game();
    session.language = reader.Language();
    for (FileMark mark; reader.NextFile(mark);) session.files.push_back(mark);
    for (Event event; reader.NextEvent(event);) session.events.push_back(event);
  } catch (const FatalError& error) {
    if (std::string(error.what()).find("cannot play ") != 0) std::abort();
    return false;
  }
  return true;
}

std::string Text(const Session& session) {
  std::string text = platform::session::HeaderText(session.game, session.language, session.files);
  for (const Event& event : session.events) text += platform::session::EventLine(event);
  return text;
}

bool IsPump(const Event& event) { return event.kind == 'R' || event.kind == 'P'; }

// The events as a recording of their playback holds them: up to the first
// 'Q', empty pumps of a kind in a row joined into one run.
std::vector<Event> AsRecorded(const std::vector<Event>& events) {
  std::vector<Event> recorded;
  for (const Event& event : events) {
    Event* last = recorded.empty() ? nullptr : &recorded.back();
    if (last && IsPump(event) && event.bytes.empty() && last->kind == event.kind &&
        last->bytes.empty()) {
      last->count += event.count;
    } else {
      recorded.push_back(event);
    }
    if (event.kind == 'Q') break;
  }
  return recorded;
}

std::int64_t Played(const std::vector<Event>& events) {
  std::int64_t played = 0;
  for (const Event& event : events) played += IsPump(event) || event.kind == 'Q' ? event.count : 1;
  return played;
}

std::vector<std::uint8_t> delivered;  // the key bytes the handler was given
void KeepByte(std::uint8_t byte) { delivered.push_back(byte); }

// Asks for each event as the engine would and checks what comes.
void PlayEach(const std::vector<Event>& events) {
  std::atomic<std::int32_t> count{0};
  for (const Event& event : events) {
    if (event.kind == 'T' && platform::TakeTicks(count) != event.count) std::abort();
    if (event.kind == 'Z') platform::DropTicks(count);
    if (event.kind == 'L' &&
        platform::TakeReload("") != std::string(event.bytes.begin(), event.bytes.end())) {
      std::abort();
    }
    if (event.kind == 'Q') {
      for (std::int64_t poll = 1; poll < event.count; ++poll) platform::PollQuit();
      platform::PollQuit();
      std::abort();  // the poll of the 'Q' ends the run
    }
    for (std::int64_t i = 0; IsPump(event) && i < event.count; ++i) {
      delivered.clear();
      if (event.kind == 'R') platform::WaitRefresh();
      if (event.kind == 'P') platform::PumpEvents();
      if (delivered != event.bytes) std::abort();
    }
  }
  platform::TakeTicks(count);  // past the end, the run ends
  std::abort();
}

void Play(const std::string& file, const Session& session) {
  InFolder in(Scratch());
  platform::headless::Reset();
  platform::SetKeyHandler(KeepByte);
  platform::session::StartPlaying(file);
  platform::RecordSession((Scratch() / "again").string());
  platform::session::NameGame(session.game);
  platform::NoteLanguage(session.language);
  // The note names the files unless the header has none or only the map
  // as it is.
  std::string note = platform::NoteGameFiles([] { return std::vector<std::string>{kMap}; });
  bool same = true;
  for (const FileMark& mark : session.files) same = same && mark == MapMark();
  if (note.empty() != same) std::abort();
  try {
    PlayEach(session.events);
  } catch (const platform::QuitRequested&) {
  }
  platform::EndSession();
  Session again;
  if (!ReadSession((Scratch() / "again").string(), again) ||
      again.events != AsRecorded(session.events)) {
    std::abort();
  }
  platform::headless::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = (Scratch() / "input").string();
  WriteBytes(file, data, size);
  Session session;
  if (!ReadSession(file, session)) return 0;
  const std::string text = Text(session);
  const std::string rewritten = (Scratch() / "rewritten").string();
  std::ofstream(rewritten, std::ios::binary) << text;
  Session back;
  if (!ReadSession(rewritten, back) || Text(back) != text) std::abort();
  if (Played(session.events) <= kMostPlayed) Play(file, session);
  return 0;
}
