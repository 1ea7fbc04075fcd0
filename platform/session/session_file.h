// The session file: its lines, how they are written and how they are read
// back, one at a time as the session plays, so that a session of any
// length takes no more memory than its longest line. The text:
//
//   engine-session 1
//   game NAME
//   language XX           when the game was played in a translation
//   file SIZE HASH NAME   a file of the game as it was when the session
//   file none NAME        began (none: there was no such regular file);
//                         none or many, left out by older recordings
//   R [XX ...]   a refresh, with the key bytes it delivered, in hex
//   P [XX ...]   a pump of a waiting loop, likewise
//   R*N, P*N     N of them in a row that delivered nothing
//   T N          the frame loop took N ticks
//   Z            the count was dropped after a conversation
//   L XX ...     the maker's mode reloaded the game's files, named by the
//                bytes of the text (in hex) that named them
//   Q N          last: the session ended at the Nth PollQuit after the
//                event before, inside a long computation
//
// Every count is bounded by what a recording can hold: a line holds at most
// kMaxSessionLineBytes, a count at most what the engine's counters hold
// (2^31 - 1), the refreshes and pumps at most kMaxRunMs of the virtual
// clock (a refresh 1/70 s, a pump 1 ms), and the ticks taken up to any line
// at most kTickSlack times the ticks of the time before it, plus
// kComputeTicks for the computing between refreshes. A line past a bound is
// refused, with its number.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileio.h"
#include "platform/platform.h"

namespace platform::session {

// The kinds of events, as the first letter of their lines.
constexpr char kRefresh = 'R';
constexpr char kPump = 'P';
constexpr char kTicksTaken = 'T';
constexpr char kTicksDropped = 'Z';
constexpr char kQuitInPoll = 'Q';
constexpr char kReload = 'L';

// The longest line: a pump's key bytes, three characters each.
constexpr std::size_t kMaxSessionLineBytes = std::size_t{1} << 20;
// The ticks a session may take beyond those of its refreshes and pumps:
// the timer goes on while the engine computes, up to twice their time and
// an hour more (100 ticks a second).
constexpr std::int64_t kTickSlack = 2;
constexpr std::int64_t kComputeTicks = 3600 * 100;

// One event. `count` is the number of ticks of a 'T', how many pumps in a
// row an empty 'R' or 'P' stands for, or the poll of a 'Q'; `bytes` are the
// key bytes of a pump, or the text of an 'L'.
struct Event {
  char kind = 0;
  std::vector<std::uint8_t> bytes;
  std::int64_t count = 1;
  bool operator==(const Event&) const = default;
};

// A file of the game as a session notes it: its name in the game's folder
// and "SIZE HASH" (64-bit FNV-1a in hex), or "none" when it was no regular
// file.
struct FileMark {
  std::string name;
  std::string mark;
  bool operator==(const FileMark&) const = default;
};

// The file's mark as it is now, the file opened as a file of the game (only
// a regular file, never waiting); reading a large one answers a stop
// signal (QuitRequested).
FileMark MarkFile(const std::string& name);

// The header's lines: the game's name, its language (none when empty) and
// its files.
std::string HeaderText(std::string_view game, std::string_view language,
                       const std::vector<FileMark>& files);
// The line of an event, its end included.
std::string EventLine(const Event& event);

// Reads a session file as it plays: the header at once, the events one at
// a time. A line ends at "\n"; carriage returns before it are no part of
// the line. A line that does not read is a FatalError naming the file and the
// line, and so is a file that cannot be read or is not a session.
class Reader {
 public:
  // Opens the file, which the user named (it may be a pipe), and reads the
  // first two lines of its header.
  explicit Reader(const std::string& file);

  const std::string& Game() const { return game_; }
  // The language the session was played in; empty for the game's own files.
  const std::string& Language() const { return language_; }
  const std::string& Name() const { return name_; }

  // The next of the header's files, or false when there are no more. Now
  // and then it throws QuitRequested when a stop signal has come.
  bool NextFile(FileMark& file);
  // The next event, or false at the end of the file (the header's files
  // not yet read are passed over).
  bool NextEvent(Event& event);
  // The kind of the event that comes next, without taking it; 0 at the end.
  char NextKind();
  // The poll of the 'Q' that comes next, without taking it; 0 when the
  // next line is no 'Q'.
  std::int64_t QuitComesNext();
  // The number of the line last read.
  std::size_t Line() const { return number_; }

  // Refuses the session at the line: "cannot play FILE: line N: WHY".
  [[noreturn]] void Refuse(std::size_t line, const std::string& why) const;

 private:
  // The next line into line_, its end removed; false at the end.
  bool ReadLine();
  // The line held in line_ (read ahead or not yet), false at the end.
  bool HaveLine();
  Event ReadEvent(std::string_view text);
  std::int64_t ReadCount(std::string_view text, std::int64_t least);
  [[noreturn]] void Refuse(const std::string& why) const { Refuse(number_, why); }
  // Adds an event's share of time and ticks, refusing more than a
  // recording can hold.
  void Account(const Event& event);

  std::string name_;
  File file_;
  std::string game_;
  std::string language_;
  std::string line_;
  bool held_ = false;                                   // line_ holds a line not yet taken
  bool ended_ = false;                                  // the file has no more lines
  std::size_t number_ = 0;                              // lines read
  std::int64_t refreshes_ = 0, pumps_ = 0, ticks_ = 0;  // what the events so far took
};

}  // namespace platform::session
