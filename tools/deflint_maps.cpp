// The link checks of map definitions: each "#exit" and "#actor" block is
// read from its own lines, without walking, so that the checked file's
// directives do not run; only a target map's size is read by the engine's
// own lookups.
#include "tools/deflint_maps.h"

#include <filesystem>
#include <map>
#include <optional>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "common/gamepath.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "world/mapsettings.h"

namespace {

// A block of the file and the line number of its opener.
struct Block {
  const DefLine* line;
  std::size_t number;
};

// The blocks of the file opened by the key, with their line numbers,
// counted as deflint counts lines (a build slot is no line of the file).
std::vector<Block> BlocksOf(const DefTree& tree, std::string_view key) {
  std::vector<Block> blocks;
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    if (line.lineClass == BlockOpen && line.key == key) blocks.push_back({&line, number});
  });
  return blocks;
}

// The value of the first line of the block's own body with the key.
std::optional<Str255> OwnValue(const DefLine& block, std::string_view key) {
  for (const DefLine* line = block.children.first; line; line = line->next) {
    if (line->key == key) return Str255(line->value.view());
    if (line == block.children.last) break;
  }
  return std::nullopt;
}

std::int32_t OwnNumber(const DefLine& block, std::string_view key) {
  std::optional<Str255> value = OwnValue(block, key);
  return value ? StrToInt(value->view()) : 0;
}

// The size of the map in the file, or a reason why it has none.
struct TargetMap {
  std::optional<MapGridSize> size;
  std::string fault;
};

TargetMap ReadTarget(const std::filesystem::path& path) {
  if (!FileExists(path.string())) return {std::nullopt, "does not exist"};
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  DefTree tree;
  try {
    LoadDefFile(tree, kinds, path.string());
  } catch (const FatalError& error) {
    return {std::nullopt, std::string("cannot be read: ") + error.what()};
  }
  DefCursor cursor;
  DefLine* block = FindLine(cursor, tree, "#map", false);
  if (!block) return {std::nullopt, "has no #map block"};
  return {ReadGridSettings(block), ""};
}

bool OnCell(const MapGridSize& size, std::int32_t x, std::int32_t y, std::int32_t layer) {
  return x >= 0 && y >= 0 && x < std::int64_t{size.width} * kTileSize &&
         y < std::int64_t{size.height} * kTileSize && (layer & 0xFF) < size.layers;
}

void CheckExit(const Block& exit, const std::string& file, std::vector<LintFault>& faults) {
  std::optional<Str255> written = OwnValue(*exit.line, "Map");
  std::string target =
      written ? FileNameOf(written->view()).str() : std::filesystem::path(file).filename().string();
  if (!GamePath(target)) {
    faults.push_back({exit.number, "the exit's map " + target +
                                       " lies outside the game folder: the engine refuses it"});
    return;
  }
  TargetMap map = ReadTarget(std::filesystem::path(file).parent_path() / target);
  if (!map.size) {
    faults.push_back({exit.number, "the exit's map " + target + " " + map.fault});
    return;
  }
  std::int32_t x = OwnNumber(*exit.line, "ToX"), y = OwnNumber(*exit.line, "ToY");
  std::int32_t layer = OwnNumber(*exit.line, "ToLayer");
  if (OnCell(*map.size, x, y, layer)) return;
  faults.push_back({exit.number, "the exit's place (" + std::to_string(x) + ", " +
                                     std::to_string(y) + ") on layer " +
                                     std::to_string(layer & 0xFF) + " is on no cell of " + target +
                                     " (" + std::to_string(map.size->width) + " by " +
                                     std::to_string(map.size->height) + " cells, layers 0 to " +
                                     std::to_string(map.size->layers - 1) + ")"});
}

// The first actor of a name: its line, and whether a Name setting gave it.
struct Named {
  std::size_t number;
  bool given;
};

// Two actors of one name, at least one of them named by its own Name
// setting: a script finds only the first. Actors that only share a Class
// (three chickens) have always been allowed and stay so.
void CheckNames(const DefTree& tree, std::vector<LintFault>& faults) {
  std::map<std::string, Named> first;
  for (const Block& actor : BlocksOf(tree, "#actor")) {
    std::optional<Str255> given = OwnValue(*actor.line, "Name");
    std::string name = given ? ActorNameOf(given->view()).str()
                             : OwnValue(*actor.line, "Class").value_or(Str255()).str();
    auto [seen, isNew] = first.emplace(name, Named{actor.number, given.has_value()});
    if (isNew || !(given || seen->second.given)) continue;
    faults.push_back({actor.number, "a second actor named \"" + name +
                                        "\" (a script finds only the first, at line " +
                                        std::to_string(seen->second.number) + ")"});
  }
}

}  // namespace

std::vector<LintFault> CheckMapLinks(const DefTree& tree, const std::string& file) {
  std::vector<LintFault> faults;
  for (const Block& exit : BlocksOf(tree, "#exit")) CheckExit(exit, file, faults);
  CheckNames(tree, faults);
  return faults;
}
