// How deflint tells the files of a game apart, so that each is checked once
// however the game spells it.
#pragma once

#include <filesystem>
#include <string>
#include <tuple>

#include "common/gamepath.h"

// What tells files apart: the node of a file that exists, so that two
// names of one file (a link among them) are one; the path made lexically
// normal for a file that does not.
struct FileKey {
  FileNode node;        // zero for a file that does not exist
  std::string missing;  // empty for a file that exists
  // Ordered by hand: the web build's library has no three-way comparison
  // of texts.
  bool operator<(const FileKey& other) const {
    return std::tie(node.device, node.inode, missing) <
           std::tie(other.node.device, other.node.inode, other.missing);
  }
};

FileKey KeyOf(const std::filesystem::path& path);
