// Whole-file reads and writes that report failure as a fatal error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading in binary mode. A missing or unreadable file is a
// fatal I/O error, and so is a folder: the C library opens one, and on some
// file systems its size reads as the largest file offset there is.
File OpenForReading(const std::string& name);

// Reads the whole file; a missing or unreadable file or a folder is a fatal
// I/O error.
std::vector<std::uint8_t> ReadFileBytes(const std::string& name);

// Writes bytes as the new contents of the file without ever leaving a
// half-written file behind: they go to a temporary file in the same folder,
// which is then renamed over the old one. Failure is a fatal I/O error.
void WriteFileSafely(const std::string& name, const std::vector<std::uint8_t>& bytes);
