// The folder of the engine's own files, and the rule of safe names.
#include "common/datafolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "common/fatal.h"

namespace {

std::string dataFolder;  // resolved; empty for the game folder

bool IsSafeByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '_' || c == '.' || c == '-';
}

// Makes the folder unless it is there; a path that is there and is no
// folder (links followed) is refused.
void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return;
  int err = errno;
  struct stat info {};
  if (err == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  ThrowIoError("create the folder", path, err == EEXIST ? ENOTDIR : err);
}

}  // namespace

std::string SafeFileName(std::string_view name) {
  std::string safe;
  for (char c : name) safe += IsSafeByte(c) ? c : '_';
  if (safe.find_first_not_of('.') == std::string::npos) safe.insert(0, "_");
  return safe;
}

std::string UserDataFolder(std::string_view game) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    throw FatalError("no folder for the player's data: neither XDG_DATA_HOME nor HOME is set");
  }
  return base + "/engine/" + SafeFileName(game);
}

void UseDataFolder(const std::string& folder) {
  dataFolder.clear();
  if (folder.empty()) return;
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    MakeFolder(folder.substr(0, slash));
  }
  MakeFolder(folder);
  std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.c_str(), nullptr), &std::free);
  if (!real) ThrowIoError("enter", folder, errno);
  dataFolder = real.get();
}

const std::string& DataFolder() { return dataFolder; }

std::string WrittenFile(const std::string& name) {
  return dataFolder.empty() ? name : dataFolder + "/" + name;
}
