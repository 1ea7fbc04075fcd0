// The names of the game's own files: each file of the game folder has one
// spelling, and two names are one file when they spell the same path or
// reach the same file.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The name as a path inside the game folder, in its one spelling: its "."
// parts, each part followed by "..", and repeated "/" taken out
// ("./MAP2.DEF" and "sub/../MAP2.DEF" are "MAP2.DEF", "sub//MAP2.DEF" is
// "sub/MAP2.DEF"). None for a name that cannot be a file of the folder: an
// empty or absolute one, one whose ".." climbs above the folder, and one
// that ends in "/" or leaves no part. The map set, travel, the save reader
// and deflint all name maps through it.
std::optional<std::string> GamePath(std::string_view name);

// Where a file lies on its file system: two names of one file (a link, or
// another case of the name where the file system ignores case) share it.
struct FileNode {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FileNode&) const = default;
};

// A file of the game as the engine tells files apart: its path in one
// spelling, and its node while it exists.
struct GameFile {
  std::string path;              // a GamePath
  std::optional<FileNode> node;  // none for a file that does not exist
};

// The file at the path (a GamePath), with its node as it is now.
GameFile IdentifyGameFile(const std::string& path);

// Whether two files of the game are one: the same path, or the same node.
bool SameGameFile(const GameFile& a, const GameFile& b);
