// Whole-file reads and writes that report failure as a fatal error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The most a reader takes of a file, and what it reads, for the report that
// refuses a larger file: "cannot read NAME: more than BYTES bytes, too large
// for KIND".
struct ReadLimit {
  std::size_t bytes;
  std::string_view kind;  // "a font", "a definition file", ...
};

// Opens a file for reading in binary mode. A missing or unreadable file is a
// fatal I/O error, and so is a folder: the C library opens one, and on some
// file systems its size reads as the largest file offset there is.
File OpenForReading(const std::string& name);

// Reads the whole file as it goes, up to the limit: a larger file, or one
// that never ends, is a fatal error naming it, and so are a missing or
// unreadable file and a folder; memory that cannot be had is an out-of-memory
// error naming it.
std::vector<std::uint8_t> ReadFileBytes(const std::string& name, const ReadLimit& limit);

// Reads the whole of a regular file (a link to one is followed) up to the
// limit, for a file that only a regular file can be: anything else (a
// folder, a pipe, a device) is a fatal error "cannot read NAME: not a
// regular file", found without waiting on it; so are a larger file and a
// missing or unreadable one.
std::vector<std::uint8_t> ReadRegularFile(const std::string& name, const ReadLimit& limit);

// Reads the first `count` bytes of the file, or all of a shorter one; the
// rest is never read. Errors as for ReadFileBytes.
std::vector<std::uint8_t> ReadFileStart(const std::string& name, std::size_t count);

// Reads the last `count` bytes of the file, or all of a shorter one: a
// regular file from there, anything else as it goes, keeping its last
// bytes, up to the limit. Errors as for ReadFileBytes.
std::vector<std::uint8_t> ReadFileEnd(const std::string& name, std::size_t count,
                                      const ReadLimit& limit);

// Writes bytes as the new contents of the file without ever leaving a
// half-written file behind: they go to a temporary file in the same folder,
// which is then renamed over the old one. A symbolic link is kept: the file
// it points at is replaced. A target that exists and is neither a regular
// file nor a folder (a device, a pipe, /dev/stdout) is written straight into. Failure is a
// fatal I/O error naming the file and the cause.
void WriteFileSafely(const std::string& name, const std::vector<std::uint8_t>& bytes);

// Flushes standard output and reports a write to it that failed, at any
// time, as a fatal I/O error: for programs that print their results, at
// their end.
void FinishStandardOutput();
