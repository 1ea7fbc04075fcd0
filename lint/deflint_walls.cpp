// Reading a map's cells and attributes once, and the walls among them.
#include "lint/deflint_walls.h"

#include "common/fatal.h"
#include "common/fileio.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "lint/walkbound.h"
#include "world/pixel.h"

namespace {

// Every side walled: the player enters such a cell from nowhere.
constexpr std::uint16_t kAllWalls = kAttrWallLeft | kAttrWallRight | kAttrWallTop | kAttrWallBottom;

std::string Place(std::int32_t x, std::int32_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace

const MapWalls::Walls& MapWalls::Of(const std::filesystem::path& file) {
  auto [entry, isNew] = maps_.try_emplace(file.lexically_normal().string());
  Walls& walls = entry->second;
  if (!isNew || !FileExists(file.string())) return walls;
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  DefTree tree;
  try {
    LoadDefFile(tree, kinds, file.string());
    DefCursor cursor;
    DefLine* block = FindLine(cursor, tree, "#map", false);
    if (!block) return walls;
    // The settings in the order the engine reads them, so that their
    // directives run as they run there; a walk that never ends reads none.
    ToolWalkBound bound;
    walls.size = ReadGridSettings(block);
    GetValue(block, "MainLayer");
    std::filesystem::path folder = file.parent_path();
    Str255 cells =
        ReadFileSetting(block, "MapFileName", DefaultCellFile(file.filename().string()).view());
    Str255 tiles = ReadFileSetting(block, "TileSetFileName", kDefaultPicture);
    if (bound.EndlessLoop() || walls.size.cells() > kMaxMapCells) return walls;
    std::string cellPath = (folder / cells.str()).string();
    if (FileExists(cellPath)) walls.cells = ReadFileStart(cellPath, walls.size.cells());
    walls.attrFile = AttrFileOf(tiles.view()).str();
    LoadAttributes(walls.attr, (folder / walls.attrFile).string());
    walls.read = true;
  } catch (const FatalError&) {
    walls.read = false;  // the map's own fault, reported where the map is checked
  }
  return walls;
}

std::string MapWalls::WallAt(const std::filesystem::path& file, const std::string& shown,
                             std::int32_t x, std::int32_t y, std::int32_t layer) {
  const Walls& walls = Of(file);
  if (!walls.read || x < 0 || y < 0) return "";
  std::int64_t column = CellOf(x), row = CellOf(y), level = layer & 0xFF;
  if (column >= walls.size.width || row >= walls.size.height || level >= walls.size.layers)
    return "";
  std::uint64_t at = (level * walls.size.height + row) * walls.size.width + column;
  std::uint8_t tile = at < walls.cells.size() ? walls.cells[at] : 0;
  if ((walls.attr[tile] & kAllWalls) != kAllWalls) return "";
  return Place(x, y) + " on layer " + std::to_string(level) + " of " + shown +
         " is a wall: its cell " +
         Place(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)) +
         " holds the value " + std::to_string(tile) + ", solid in " + walls.attrFile;
}
