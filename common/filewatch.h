// A watch over files of the game folder for the maker's mode: the files
// are named as they are added, their folders watched through inotify, and
// a change counts once the files have stayed unchanged for a while (an
// editor may write a file in several steps). Time is the caller's clock,
// so that a virtual clock drives the watch exactly as a real one would.
// Where the system has no inotify (the web page, whose files no one
// changes) the watch sees nothing.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class FileWatch {
 public:
  // How long the files must stay unchanged before a change counts.
  static constexpr std::int64_t kQuietMs = 200;

  FileWatch();
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Watches the file from now on; a name already watched is kept once.
  // A folder that cannot be watched leaves its files unwatched.
  void Add(const std::string& name);
  // True when the file is watched.
  bool Watches(const std::string& name) const;

  // Takes the changes that have come since the last look, at `nowMs` of
  // the caller's clock. Returns the files changed (in name order) once no
  // change has come for kQuietMs; empty otherwise. A clock set back counts
  // from its new time.
  std::vector<std::string> Look(std::int64_t nowMs);

  // Forgets the changes seen and not yet given.
  void Forget();

 private:
  // Reads the events waiting; true when one was for a watched file.
  bool TakeEvents();

  int fd_ = -1;                            // the inotify instance; -1: none
  std::map<int, std::string> folders_;     // by watch descriptor, "" for "."
  std::set<std::string> files_;            // the names watched, as normalised
  std::set<std::string> changed_;          // seen and not yet given
  std::int64_t lastChangeMs_ = 0;          // when the last change was seen
};
