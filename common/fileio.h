// Whole-file reads and writes that report failure as a fatal error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; a missing or unreadable file is a fatal I/O error.
std::vector<std::uint8_t> ReadFileBytes(const std::string& name);

// Writes bytes as the new contents of the file without ever leaving a
// half-written file behind: they go to a temporary file in the same folder,
// which is then renamed over the old one. Failure is a fatal I/O error.
void WriteFileSafely(const std::string& name, const std::vector<std::uint8_t>& bytes);
