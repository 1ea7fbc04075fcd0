// Shared helpers of the maptool tests: fixture files and fault messages.
#pragma once

#include <string>

#include "common/fileio.h"
#include "tests/fault_of.h"

inline std::string FixturePath(const std::string& name) {
  return std::string(TEST_FIXTURES) + "/" + name;
}

inline std::string FixtureText(const std::string& name) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(FixturePath(name), {64u << 20, "a test fixture"});
  return std::string(bytes.begin(), bytes.end());
}
