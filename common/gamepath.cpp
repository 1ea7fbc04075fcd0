// One spelling for each file of the game folder, and telling files apart.
#include "common/gamepath.h"

#include <sys/stat.h>

#include <vector>

#include "common/gamelang.h"

// Gives names one spelling and compares files by that spelling or by node. GamePath keeps a stack
// of parts on which ".." removes the last, so "a/b/../c" becomes "a/c"; IdentifyGameFile expects
// such a path and adds the node that SameGameFile compares.
std::optional<std::string> GamePath(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return std::nullopt;
  std::vector<std::string_view> parts;
  while (!name.empty()) {
    std::size_t slash = name.find('/');
    std::string_view part = name.substr(0, slash);
    name.remove_prefix(slash == std::string_view::npos ? name.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      parts.push_back(part);
    } else if (parts.empty()) {
      return std::nullopt;  // above the game folder
    } else {
      parts.pop_back();
    }
  }
  if (parts.empty()) return std::nullopt;
  std::string path;
  for (std::string_view part : parts) {
    if (!path.empty()) path += '/';
    path += part;
  }
  return path;
}

GameFile IdentifyGameFile(const std::string& path) {
  GameFile file{path, std::nullopt};
  struct stat info {};
  // The node is that of the chosen translation where there is one, while the path stays
  // untranslated; stat follows links, so a link shares its target's node.
  if (stat(GameFileToRead(path).c_str(), &info) == 0)
    file.node = FileNode{info.st_dev, info.st_ino};
  return file;
}

bool SameGameFile(const GameFile& a, const GameFile& b) {
  return a.path == b.path || (a.node && b.node && *a.node == *b.node);
}
