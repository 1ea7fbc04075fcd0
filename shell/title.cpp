// The game's name from its first map or its folder.
#include "shell/title.h"

#include <filesystem>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"

namespace {

constexpr std::string_view kTitleKey = "Title";

bool HoldsTitleLine(const DefTree& tree) {
  bool found = false;
  VisitDefLines(tree, [&found](const DefLine& line, std::size_t) {
    // Once set, found stays set, whatever lines are visited afterwards.
    found = found || line.key == kTitleKey;
    return !found;
  });
  return found;
}

std::string FolderName() {
  std::error_code error;
  // With the error argument a failure gives an empty path, and so an empty name, instead of an
  // exception.
  return std::filesystem::current_path(error).filename().string();
}

}  // namespace

std::string FirstMapTitle() {
  std::string title;
  try {
    TextList kinds;
    RegisterBlockKinds(kinds, kMapBlockKinds);
    DefTree tree;
    LoadDefFile(tree, kinds, kFirstMapFile);
    bool inMap = false;
    VisitDefLines(tree, [&](const DefLine& line, std::size_t depth) {
      // Remembers which top-level block the visit is in, so that a Title line at depth 1 counts
      // only under "#map".
      if (depth == 0) inMap = line.key == "#map";
      if (depth == 1 && inMap && line.key == kTitleKey)
        title = StripQuotes(Trim(line.value.view()).view()).str();
      return title.empty() && depth == 0 && inMap;
    });
  } catch (const FatalError&) {
    // The engine reports the file's fault itself when it loads it.
  }
  // A file that fails to load, one without a title and one whose title is empty all end at the
  // folder's name.
  return title.empty() ? FolderName() : title;
}

// Works on the tree of a map already loaded, where FirstMapTitle reads the first map's file
// itself; an empty title falls back to the folder here too.
std::string GameTitle(TileMap& map) {
  if (!HoldsTitleLine(map.Tree)) return FolderName();
  DefCursor cursor;
  DefLine* block = FindLine(cursor, map.Tree, "#map", false);
  if (!block) return FolderName();
  Str255 title = StripQuotes(Trim(GetValue(block, kTitleKey).view()).view());
  return title.empty() ? FolderName() : title.str();
}
