// How deflint names the files of a game: each by one name inside the game's
// folder however a file spells it, and each file checked once.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The name made one: lexically normal ("./", "a/../" and repeated "/"
// removed); none for a name that leaves the folder (an absolute one, or
// one that climbs above it with "..").
std::optional<std::string> NameInFolder(std::string_view name);

// What tells files apart: the device and inode of a file that exists, so
// that two names of one file (a link among them) are one; the path made
// lexically normal for a file that does not.
struct FileKey {
  std::uintmax_t device = 0;
  std::uintmax_t inode = 0;
  std::string missing;  // empty for a file that exists
  auto operator<=>(const FileKey&) const = default;
};

FileKey KeyOf(const std::filesystem::path& path);
