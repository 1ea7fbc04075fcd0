// Files told apart by their node.
#include "lint/deflint_names.h"

FileKey KeyOf(const std::filesystem::path& path) {
  GameFile file = IdentifyGameFile(path.string());
  if (file.node) return {*file.node, ""};
  return {FileNode{}, path.lexically_normal().string()};
}
