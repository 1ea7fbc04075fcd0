// Whole-file reads and safe writes that report failure as a fatal error,
// with the rules of the files a game holds: nothing of the game is opened
// in a way that waits, read unless it is a regular file, or written
// through a link out of the game folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Who chose a file's name, which decides what the file may be.
enum class FileOrigin {
  // The game: a file of the game's folder, which someone else may have
  // made. Only a regular file is read; anything else there (a pipe, a
  // device, a socket) is refused by name before it is opened, and nothing
  // waits to be opened. The file read is the one GameFileToRead names
  // (gamelang.h): the chosen translation's where it has one.
  kGame,
  // The engine: a file of the game's folder that the engine itself writes
  // there and reads back (a saved game). Read as a file of the game, but
  // never a translation's.
  kEngine,
  // The user, on a tool's command line: a pipe or a device is read as it
  // goes.
  kUser,
};

// The most a reader takes of a file, and what it reads, for the report that
// refuses a larger file: "cannot read NAME: more than BYTES bytes, too large
// for KIND".
struct ReadLimit {
  std::size_t bytes;
  std::string_view kind;  // "a font", "a definition file", ...
};

// Opens a file for reading in binary mode. A missing or unreadable file is a
// fatal I/O error, and so is a folder: the C library opens one, and on some
// file systems its size reads as the largest file offset there is. A file
// of the game that is not a regular file is the fatal error "NAME is not a
// regular file".
File OpenForReading(const std::string& name, FileOrigin origin = FileOrigin::kGame);

// Calls `note` with the name of every file of the game opened for reading
// from now on (FileOrigin::kGame), as it was asked for; an empty function
// stops the calls. The maker's mode watches those files.
void NoteGameReads(std::function<void(const std::string& name)> note);

// Whether a file of the game is there to be opened for reading: a regular
// file that opens, or anything else that is there and is not a folder
// (which OpenForReading then refuses by name). Never waits, reports nothing.
bool CanOpenForReading(const std::string& name, FileOrigin origin = FileOrigin::kGame);

// Reads the whole file as it goes, up to the limit: a larger file, or one
// that never ends, is a fatal error naming it, and so are a missing or
// unreadable file and a folder; memory that cannot be had is an out-of-memory
// error naming it. Errors of opening as for OpenForReading.
std::vector<std::uint8_t> ReadFileBytes(const std::string& name, const ReadLimit& limit,
                                        FileOrigin origin = FileOrigin::kGame);

// Reads the first `count` bytes of the file, or all of a shorter one; the
// rest is never read. Errors as for ReadFileBytes.
std::vector<std::uint8_t> ReadFileStart(const std::string& name, std::size_t count,
                                        FileOrigin origin = FileOrigin::kGame);

// Reads the last `count` bytes of the file, or all of a shorter one: a
// regular file from there, anything else as it goes, keeping its last
// bytes, up to the limit. Errors as for ReadFileBytes.
std::vector<std::uint8_t> ReadFileEnd(const std::string& name, std::size_t count,
                                      const ReadLimit& limit,
                                      FileOrigin origin = FileOrigin::kGame);

// Writes bytes as the new contents of a file that the user named, without
// ever leaving a half-written file behind: they go to a new temporary file
// of a name of its own in the same folder, created for this write alone,
// flushed to the disk and then renamed over the old one, and the folder is
// flushed after. A symbolic link is kept: the file it points at is
// replaced, wherever it lies. A target that exists and is neither a regular
// file nor a folder (a device, a pipe, /dev/stdout) is written straight
// into. Failure is a fatal I/O error naming the file and the cause, and
// leaves the old file and no temporary one.
void WriteFileSafely(const std::string& name, const std::vector<std::uint8_t>& bytes);

// Writes bytes as the new contents of a file that the engine writes into
// the game folder (the current directory) by itself, such as a saved game,
// as WriteFileSafely replaces a regular file. A link is followed only to a
// file inside the game folder or the data folder in use
// (common/datafolder.h); one that leads out of both is refused
// ("cannot write NAME: it leads out of the game folder"), and so is a
// target that is neither a regular file nor missing.
void WriteGameFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// Creates or empties a file that the engine writes into the game folder as
// it goes (a log), and opens it for writing, under WriteGameFile's rules
// for the target; the report of a failure says "cannot create NAME".
File CreateGameFile(const std::string& name);

// Flushes standard output and reports a write to it that failed, at any
// time, as a fatal I/O error: for programs that print their results, at
// their end.
void FinishStandardOutput();
