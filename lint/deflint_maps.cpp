// The link checks of map definitions: each "#exit" and "#actor" block is
// read from its own lines, without walking, so that the checked file's
// directives do not run; only the size of a map, the one an exit leads to
// or the file's own, is read by the engine's own lookups, from the file.
#include "lint/deflint_maps.h"

#include <filesystem>
#include <map>
#include <optional>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "common/gamepath.h"
#include "deffile/defline.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "lint/deflint_case.h"
#include "lint/deflint_walls.h"
#include "lint/walkbound.h"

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

// The size of the map in the file, or a reason why it has none; the walk
// of its "#map" block is bounded, and a loop that keeps it going is named.
MapSize ReadSize(const std::filesystem::path& path) {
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
  ToolWalkBound bound;
  MapGridSize size = ReadGridSettings(block);
  if (const DefLine* loop = bound.EndlessLoop()) {
    return {std::nullopt, "cannot be loaded: at its line " +
                              std::to_string(LineNumbers(tree).Of(loop)) + ", " +
                              EndlessLoopReport(*loop)};
  }
  return {size, ""};
}

bool OnCell(const MapGridSize& size, std::int32_t x, std::int32_t y, std::int32_t layer) {
  return x >= 0 && y >= 0 && x < std::int64_t{size.width} * kTileSize &&
         y < std::int64_t{size.height} * kTileSize && (layer & 0xFF) < size.layers;
}

std::string Place(std::int32_t x, std::int32_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// A place that a block's own lines give, 0 for a key it lacks.
struct OwnPlace {
  std::int32_t x, y, layer;
};

// The place the keys give, when the block's own lines say it: none when a
// directive among them ("_build", "#if", ...) may make or change it, which
// only the engine's walk can tell.
std::optional<OwnPlace> WrittenPlace(const DefLine& block, std::string_view x, std::string_view y,
                                     std::string_view layer) {
  for (const DefLine* line = block.children.first; line; line = line->next) {
    if (IsDirective(line->lineClass)) return std::nullopt;
    if (line == block.children.last) break;
  }
  return OwnPlace{OwnNumber(block, x), OwnNumber(block, y), OwnNumber(block, layer)};
}

// The own place of an exit, where the player must stand: on a cell of its
// map, on the cell grid where the player comes to a stop, and not in a wall.
void CheckOwnPlace(const Block& exit, const std::string& file, MapSizes& sizes, MapWalls& walls,
                   std::vector<LintFault>& faults) {
  const MapSize& own = sizes.Of(file);
  if (!own.size) return;  // reported with the exits that lead to the map itself
  std::int32_t x = OwnNumber(*exit.line, "X"), y = OwnNumber(*exit.line, "Y");
  std::string name = std::filesystem::path(file).filename().string();
  std::string fault = PlaceFault(*own.size, name, x, y, OwnNumber(*exit.line, "Layer"));
  if (!fault.empty()) {
    faults.push_back({exit.number, "the exit's own " + fault});
  } else if (x % kTileSize != 0 || y % kTileSize != 0) {
    faults.push_back({exit.number, "the exit's own place " + Place(x, y) +
                                       " is off the cell grid (X and Y multiples of " +
                                       std::to_string(kTileSize) +
                                       "), so only a player walking through that pixel takes it"});
  } else if (std::optional<OwnPlace> place = WrittenPlace(*exit.line, "X", "Y", "Layer")) {
    std::string wall = walls.WallAt(file, name, place->x, place->y, place->layer);
    if (!wall.empty()) {
      faults.push_back({exit.number, "the exit's own place " + wall +
                                         ", so the player never walks onto the exit"});
    }
  }
}

void CheckExit(const Block& exit, const std::string& file, MapSizes& sizes, MapWalls& walls,
               std::vector<LintFault>& faults) {
  CheckOwnPlace(exit, file, sizes, walls, faults);
  std::optional<Str255> written = OwnValue(*exit.line, "Map");
  std::string target =
      written ? FileNameOf(written->view()).str() : std::filesystem::path(file).filename().string();
  std::optional<std::string> inFolder = GamePath(target);
  if (!inFolder) {
    faults.push_back({exit.number, "the exit's map " + target +
                                       " lies outside the game's folder: the engine refuses it"});
    return;
  }
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  const MapSize& map = sizes.Of(folder / *inFolder);
  if (!map.size) {
    faults.push_back(
        {exit.number, "the exit's map " + target + " " + map.fault + CaseHint(folder, target)});
    return;
  }
  std::int32_t x = OwnNumber(*exit.line, "ToX"), y = OwnNumber(*exit.line, "ToY");
  std::int32_t layer = OwnNumber(*exit.line, "ToLayer");
  std::string fault = PlaceFault(*map.size, target, x, y, layer);
  if (!fault.empty()) {
    faults.push_back({exit.number, "the exit's " + fault});
  } else if (WrittenPlace(*exit.line, "ToX", "ToY", "ToLayer")) {
    std::string wall = walls.WallAt(folder / *inFolder, target, x, y, layer);
    if (!wall.empty())
      faults.push_back({exit.number, "the exit puts the player into a wall: " + wall});
  }
}

// Whether the block's own body has a line with the key.
bool Has(const DefLine& block, std::string_view key) { return OwnValue(block, key).has_value(); }

// A spot does something when Ctrl reads it or the player steps on it: it
// lies on a cell of its own map, and the player can step onto a spot with
// an "#on_step" block.
void CheckSpot(const Block& spot, const std::string& file, MapSizes& sizes, MapWalls& walls,
               std::vector<LintFault>& faults) {
  bool steps = Has(*spot.line, "#on_step");
  if (!steps && !Has(*spot.line, "Script")) {
    faults.push_back({spot.number,
                      "the spot has neither a Script line nor an \"#on_step\" block, so it does "
                      "nothing"});
  }
  std::optional<OwnPlace> written = WrittenPlace(*spot.line, "X", "Y", "Layer");
  const MapSize& own = sizes.Of(file);
  if (!own.size || !written) return;  // the map's own fault, or a place that scripts make
  const OwnPlace& place = *written;
  std::string name = std::filesystem::path(file).filename().string();
  std::string fault = PlaceFault(*own.size, name, place.x, place.y, place.layer);
  if (!fault.empty()) {
    faults.push_back({spot.number, "the spot's " + fault + ", so nothing ever finds it"});
    return;
  }
  if (steps && (place.x % kTileSize != 0 || place.y % kTileSize != 0)) {
    faults.push_back({spot.number, "the spot's place " + Place(place.x, place.y) +
                                       " is off the cell grid (X and Y multiples of " +
                                       std::to_string(kTileSize) +
                                       "), so its \"#on_step\" runs only for a player walking "
                                       "through that pixel"});
    return;
  }
  std::string wall = steps ? walls.WallAt(file, name, place.x, place.y, place.layer) : "";
  if (!wall.empty()) {
    faults.push_back({spot.number, "the spot's place " + wall +
                                       ", so the player never steps on it and its \"#on_step\" "
                                       "never runs"});
  }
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

const MapSize& MapSizes::Of(const std::filesystem::path& path) {
  FileKey key = KeyOf(path);
  auto found = read_.find(key);
  if (found == read_.end()) found = read_.emplace(key, ReadSize(path)).first;
  return found->second;
}

std::string PlaceFault(const MapGridSize& size, const std::string& map, std::int32_t x,
                       std::int32_t y, std::int32_t layer) {
  if (OnCell(size, x, y, layer)) return "";
  return "place " + Place(x, y) + " on layer " + std::to_string(layer & 0xFF) +
         " is on no cell of " + map + " (" + std::to_string(size.width) + " by " +
         std::to_string(size.height) + " cells, layers 0 to " + std::to_string(size.layers - 1) +
         ")";
}

std::vector<LintFault> CheckMapLinks(const DefTree& tree, const std::string& file,
                                     MapSizes& sizes) {
  std::vector<LintFault> faults;
  MapWalls walls;
  for (const Block& exit : BlocksOf(tree, "#exit")) CheckExit(exit, file, sizes, walls, faults);
  for (const Block& spot : BlocksOf(tree, "#spot")) CheckSpot(spot, file, sizes, walls, faults);
  CheckNames(tree, faults);
  return faults;
}
