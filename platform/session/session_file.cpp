// Writing the lines of a session file and reading them back one at a time.
#include "platform/session/session_file.h"

#include <cerrno>
#include <charconv>
#include <limits>

#include "common/fatal.h"
#include "common/hash.h"
#include "platform/signal/stop_signal.h"

namespace platform::session {
namespace {

// Turns events and file marks into the text lines of a session and parses them back through a
// Reader that looks one line ahead. HaveLine fills line_ and keeps it held until NextFile,
// NextEvent or the constructor takes it, so NextKind and QuitComesNext can look at a line and
// leave it for the next call. The event calls pass over file lines not yet read, so a caller that
// wants those must ask for them before any event. Each event taken is checked twice, by ReadEvent
// for its form and by Account against running totals.
constexpr std::string_view kHeader = "engine-session 1";
constexpr std::string_view kGamePrefix = "game ";
constexpr std::string_view kLanguagePrefix = "language ";
constexpr std::string_view kFilePrefix = "file ";
constexpr std::string_view kNoFile = "none";
constexpr char kRun = '*';
// Files of the header read between two looks for a request to quit: a
// header of millions of them takes seconds.
constexpr std::size_t kLinesPerStopLook = 4096;
constexpr std::int64_t kMsPerTick = 10;  // the engine's timer counts 100 ticks a second

// The space precedes each byte, so the text can follow the kind's letter directly: 4A and 0D give
// " 4A 0D", and no bytes give nothing.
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

// Bytes written as " XX" each; false when the text is not that.
bool ReadBytes(std::string_view text, std::vector<std::uint8_t>& bytes) {
  for (std::size_t at = 0; at < text.size(); at += 3) {
    unsigned value = 0;
    const char* digits = text.data() + at + 1;
    // The length test has to come first, as it keeps the two reads after it inside the text. Both
    // digits must be consumed, so " 4" and " 4 " fail. Bytes read before a failure stay in the
    // vector.
    if (text.size() - at < 3 || text[at] != ' ' ||
        std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2) {
      return false;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

// Words for Account's refusals. A kind that adds nothing to its sums cannot push them past a
// bound, so the default only has to fit taken ticks.
std::string_view EventName(char kind) {
  switch (kind) {
    case kRefresh: return "refreshes";
    case kPump: return "pumps";
    default: return "ticks";
  }
}

}  // namespace

FileMark MarkFile(const std::string& name) {
  FileMark file{name, std::string(kNoFile)};
  File opened;
  try {
    opened = OpenForReading(name, FileOrigin::kGame);
  } catch (const FatalError&) {
    return file;  // missing, or no regular file
  }
  Fnv1a hash;
  std::uint8_t chunk[65536];
  std::uint64_t size = 0;
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, opened.get())) > 0;) {
    ThrowIfStopSignalled();  // a file of gigabytes takes seconds
    hash.Add(chunk, n);
    size += n;
  }
  // A read error leaves the mark at "none" instead of giving the hash of a part of the file.
  if (!std::ferror(opened.get())) file.mark = std::to_string(size) + " " + hash.Hex();
  return file;
}

std::string HeaderText(std::string_view game, std::string_view language,
                       const std::vector<FileMark>& files) {
  std::string text =
      std::string(kHeader) + "\n" + std::string(kGamePrefix) + std::string(game) + "\n";
  if (!language.empty()) text += std::string(kLanguagePrefix) + std::string(language) + "\n";
  // The name goes last because it may contain spaces; NextFile takes everything after the mark as
  // the name.
  for (const FileMark& file : files)
    text += std::string(kFilePrefix) + file.mark + " " + file.name + "\n";
  return text;
}

std::string EventLine(const Event& event) {
  std::string line(1, event.kind);
  bool pump = event.kind == kRefresh || event.kind == kPump;
  // An empty pump with count 3 becomes "R*3", with count 1 just "R". A pump with bytes is written
  // without its count, so that count must be 1.
  if (pump && event.bytes.empty() && event.count > 1) {
    line += kRun + std::to_string(event.count);
  } else if (pump || event.kind == kReload) {
    line += HexBytes(event.bytes);
  } else if (event.kind != kTicksDropped) {
    line += " " + std::to_string(event.count);
  }
  return line + "\n";
}

Reader::Reader(const std::string& file)
    : name_(file), file_(OpenForReading(file, FileOrigin::kUser)) {
  bool header = ReadLine() && line_ == kHeader;
  if (!header || !ReadLine() || !line_.starts_with(kGamePrefix)) {
    throw FatalError("cannot play " + file + ": not a session of this engine (\"" +
                     std::string(kHeader) + "\" and a game's name first)");
  }
  game_ = line_.substr(kGamePrefix.size());
  // This line is only looked at: if it names no language it stays held and becomes the first file
  // or event.
  if (HaveLine() && line_.starts_with(kLanguagePrefix)) {
    language_ = line_.substr(kLanguagePrefix.size());
    held_ = false;
  }
}

void Reader::Refuse(std::size_t line, const std::string& why) const {
  throw FatalError("cannot play " + name_ + ": line " + std::to_string(line) + ": " + why);
}

bool Reader::ReadLine() {
  line_.clear();
  if (ended_) return false;
  for (;;) {
    int c = getc_unlocked(file_.get());
    if (c == EOF) {
      if (std::ferror(file_.get())) ThrowIoError("read", name_, errno != 0 ? errno : EIO);
      // Remembered so that later calls return false without reading the file again. A last line
      // without "\n" still counts as a line.
      ended_ = true;
      if (line_.empty()) return false;
      break;
    }
    if (c == '\n') break;
    // Tested before the byte is added, so a line of exactly the limit passes. The number is raised
    // first because the refusal names the line being read.
    if (line_.size() == kMaxSessionLineBytes) {
      ++number_;
      Refuse("longer than " + std::to_string(kMaxSessionLineBytes) + " bytes");
    }
    line_ += static_cast<char>(c);
  }
  ++number_;
  while (line_.ends_with('\r')) line_.pop_back();  // written on another system, or twice
  return true;
}

bool Reader::HaveLine() {
  if (!held_) held_ = ReadLine();
  return held_;
}

bool Reader::NextFile(FileMark& file) {
  // A line of another kind stays held, so the first event is not lost when the files run out.
  if (!HaveLine() || !line_.starts_with(kFilePrefix)) return false;
  held_ = false;
  if (number_ % kLinesPerStopLook == 0) ThrowIfStopSignalled();
  std::string_view rest = std::string_view(line_).substr(kFilePrefix.size());
  bool none = rest.starts_with(kNoFile) && rest.substr(kNoFile.size()).starts_with(' ');
  std::size_t marks = none ? 1 : 2;  // "none", or a size and a hash
  std::size_t end = 0;
  // Finds the space that ends the mark. For "12 AB a b" the first pass stops at 2 and the second,
  // starting one further, at 5: the mark is "12 AB" and the name "a b".
  for (std::size_t i = 0; i < marks && end != std::string_view::npos; ++i)
    end = rest.find(' ', end + (i > 0));
  if (end == std::string_view::npos || end + 1 == rest.size())
    Refuse("not a file of the game: " + QuotedExcerpt(line_));
  file = {std::string(rest.substr(end + 1)), std::string(rest.substr(0, end))};
  return true;
}

bool Reader::NextEvent(Event& event) {
  FileMark passed;
  while (NextFile(passed)) {
  }
  if (!HaveLine()) return false;
  held_ = false;
  event = ReadEvent(line_);
  Account(event);
  return true;
}

char Reader::NextKind() {
  FileMark passed;
  while (NextFile(passed)) {
  }
  // An empty line also gives 0, as the end does; NextEvent then refuses it.
  return HaveLine() && !line_.empty() ? line_[0] : 0;
}

std::int64_t Reader::QuitComesNext() {
  // Zero can stand for "no such line" because ReadEvent refuses a 'Q' count below 1.
  return NextKind() == kQuitInPoll ? ReadEvent(line_).count : 0;
}

std::int64_t Reader::ReadCount(std::string_view text, std::int64_t least) {
  std::int64_t value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number, so "5x" and an empty text are refused. The upper bound lets
  // TakeTicks narrow the count to 32 bits without loss.
  if (error != std::errc() || end != text.data() + text.size() || value < least ||
      value > std::numeric_limits<std::int32_t>::max()) {
    Refuse("not a count: " + QuotedExcerpt(text));
  }
  return value;
}

Event Reader::ReadEvent(std::string_view text) {
  Event event;
  event.kind = text.empty() ? 0 : text[0];
  // Taking substr(1) of an empty text would throw std::out_of_range, so an empty line is kept for
  // the refusal at the end.
  std::string_view rest = text.substr(text.empty() ? 0 : 1);
  bool pump = event.kind == kRefresh || event.kind == kPump;
  if ((event.kind == kTicksTaken || event.kind == kQuitInPoll) && rest.starts_with(' ')) {
    // Taking zero ticks is a valid event, while polls are counted from 1.
    event.count = ReadCount(rest.substr(1), event.kind == kTicksTaken ? 0 : 1);
  } else if (pump && rest.starts_with(kRun)) {
    event.count = ReadCount(rest.substr(1), 1);
  } else if (pump) {
    if (!ReadBytes(rest, event.bytes)) Refuse("not key bytes: " + QuotedExcerpt(rest));
  } else if (event.kind == kReload) {
    // A recording notes a reload only with the files it named.
    if (!ReadBytes(rest, event.bytes) || event.bytes.empty())
      Refuse("not the names of a reload: " + QuotedExcerpt(rest));
  } else if (event.kind != kTicksDropped || !rest.empty()) {
    Refuse("not an event: " + QuotedExcerpt(text));
  }
  return event;
}

void Reader::Account(const Event& event) {
  if (event.kind == kRefresh) refreshes_ += event.count;
  if (event.kind == kPump) pumps_ += event.count;
  if (event.kind == kTicksTaken) ticks_ += event.count;
  // Each count is below 2^31, so none of the sums can overflow.
  std::int64_t ms = refreshes_ * 1000 / kRefreshRate + pumps_;
  if (ms > kMaxRunMs) {
    Refuse(std::to_string(event.count) + " " + std::string(EventName(event.kind)) +
           " make the session longer than " + std::to_string(kMaxRunMs) + " ms (100 years)");
  }
  // With 70 refreshes a second, 70 refreshes and no pumps make 1000 ms, which allows 2 * 100 +
  // 360000 = 360200 ticks.
  std::int64_t most = kTickSlack * (ms / kMsPerTick) + kComputeTicks;
  if (ticks_ > most) {
    // The event is already in ticks_, so its count is taken out again to tell what was left before
    // it: with 360200 allowed and 360000 taken earlier, 200.
    Refuse(std::to_string(event.count) + " ticks: the session until here can have taken " +
           std::to_string(most - (ticks_ - event.count)) + " more at most");
  }
}

}  // namespace platform::session
