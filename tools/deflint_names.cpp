// Names made one and files told apart.
#include "tools/deflint_names.h"

#include <sys/stat.h>

std::optional<std::string> NameInFolder(std::string_view name) {
  std::filesystem::path path(name);
  if (path.is_absolute() || path.has_root_name()) return std::nullopt;
  path = path.lexically_normal();
  // Normalising leaves any ".." that climbs out at the front, so the first part decides:
  // "a/../../b" has become "../b" and is refused.
  if (!path.empty() && *path.begin() == "..") return std::nullopt;
  return path.string();
}

FileKey KeyOf(const std::filesystem::path& path) {
  struct stat status {};
  // Any failure of stat lands here, not only a missing file; with both numbers 0, the path alone
  // tells such keys apart.
  if (stat(path.c_str(), &status) != 0) return {0, 0, path.lexically_normal().string()};
  return {static_cast<std::uintmax_t>(status.st_dev), static_cast<std::uintmax_t>(status.st_ino),
          ""};
}
