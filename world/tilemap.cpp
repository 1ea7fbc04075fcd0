// Loading the map definition with everything it names, saving it back, and
// releasing it.
#include "world/tilemap.h"

#include <string_view>

#include "common/fatal.h"
#include "deffile/defline.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "video/blit.h"
#include "world/cells.h"

namespace {

constexpr std::uint16_t kDefaultSide = 32;         // cells across and down without a setting
constexpr std::string_view kDefaultPicture = "TILES1.PCX";

// The size settings before they are stored with the cells.
struct GridSize {
  std::uint16_t width;
  std::uint16_t height;
  std::uint16_t layers;
  std::uint64_t cells() const { return std::uint64_t{width} * height * layers; }
};

[[noreturn]] void Refuse(std::string_view action, const std::string& name, const std::string& why) {
  throw FatalError("cannot " + std::string(action) + " " + name + ": " + why);
}

DefLine* MapBlock(const TileMap& map) {
  DefCursor cursor;
  return FindLine(cursor, map.Tree, "#map", false);
}

std::uint16_t Low16(std::int32_t value) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
}

// Width or Height: 0, no number or no line give the default.
std::uint16_t ReadSide(DefLine* block, std::string_view key) {
  std::uint16_t side = Low16(StrToInt(GetValue(block, key)));
  return side == 0 ? kDefaultSide : side;
}

// A file name read as one token, a leading double quote removed: a dot
// ends an unquoted word, so names with an extension are written quoted.
Str255 ReadFileName(DefLine* block, std::string_view key, std::string_view fallback) {
  Str255 value(GetValue(block, key).view());
  if (!FoundFlag) return Str255(fallback);
  Str255 name = NextToken(value);
  if (!name.empty() && name[0] == '"') return Str255(name.view().substr(1));
  return name;
}

// Reads the "#map" settings in their fixed order; a map the engine cannot
// hold (more than 4 layers, too many cells) is refused here.
GridSize ReadMapSettings(TileMap& map, DefLine* block) {
  GridSize size{ReadSide(block, "Width"), ReadSide(block, "Height"),
                Low16(StrToInt(GetValue(block, "Layers")))};
  if (size.layers == 0) size.layers = 1;
  map.MainLayer = static_cast<std::uint8_t>(StrToInt(GetValue(block, "MainLayer")) & 0xFF);
  map.MapFileName = ReadFileName(block, "MapFileName", ChangeExt(map.DefFileName, "MAP"));
  map.TileSetFileName = ReadFileName(block, "TileSetFileName", kDefaultPicture);
  map.SpriteSetFile[0] = StripQuotes(GetValue(block, "SpriteSet_0"));
  map.SpriteSetFile[1] = StripQuotes(GetValue(block, "SpriteSet_1"));
  std::string name = map.DefFileName.str();
  if (size.layers > kMaxLayers) {
    Refuse("load", name, "it has " + std::to_string(size.layers) + " layers, at most " +
                             std::to_string(kMaxLayers) + " are allowed");
  }
  if (size.cells() > kMaxMapCells) {
    Refuse("load", name, "a map of " + std::to_string(size.width) + " by " +
                             std::to_string(size.height) + " cells is too large");
  }
  return size;
}

// Allocates the cells before storing the size, so that a failed allocation
// leaves an empty map.
void SetUpGrid(TileMap& map, const GridSize& size) {
  map.Cells.assign(size.cells(), 0);
  map.Width = size.width;
  map.Height = size.height;
  map.Layers = static_cast<std::uint8_t>(size.layers);
  map.TileW = kTileSize;
  map.TileH = kTileSize;
}

// Cuts the pictures of a tile set or sprite set into the table along the sheet's grid.
void CutSheet(FrameTable& table, const Str255& file) {
  std::unique_ptr<Image> sheet;
  LoadPcx(sheet, file.view());
  CutFrames(*sheet, kSheetLeft, kSheetTop, kTileSize, kTileSize, kSheetPerRow, kSheetGap,
            kSheetGap, 0, kSheetSlots, table);
  DisposeImage(sheet);
}

void LoadPictures(TileMap& map) {
  CutSheet(map.TileImages, map.TileSetFileName);
  for (int slot = 0; slot < kSheetSlots; ++slot) map.Tiles[slot] = map.TileImages[slot].get();
  LoadAttributes(map.Attr, ChangeExt(map.TileSetFileName, "ATR"));
  for (int bank = 0; bank < kSpriteBanks; ++bank) {
    const Str255& file = map.SpriteSetFile[bank];
    CutSheet(map.Actors.Sprites[bank], file.empty() ? Str255(kDefaultPicture) : file);
  }
}

}  // namespace

TileMap::~TileMap() { ReleaseMap(*this); }

void LoadMap(TileMap& map, const std::string& name) {
  ReleaseMap(map);
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  map.DefFileName = name;
  LoadDefFile(map.Tree, kinds, name);
  DefLine* block = MapBlock(map);
  if (!block) Refuse("load", name, "it has no #map block");
  GridSize size = ReadMapSettings(map, block);
  LoadActors(map.Actors, map, block);
  LoadTileAnims(map, block);
  SetUpGrid(map, size);
  ReadCellFile(map);
  LoadPictures(map);
  for (int layer = 0; layer < map.Layers; ++layer) map.Visible[layer] = 1;
}

void SaveMap(TileMap& map, const std::string& name) {
  DefLine* block = MapBlock(map);
  if (!block) Refuse("save", name, "its definition has no #map block");
  SetValue(block, "Width", IntToStr(map.Width), true);
  SetValue(block, "Height", IntToStr(map.Height), true);
  SetValue(block, "MapFileName", Quote(map.MapFileName), true);
  SetValue(block, "TileSetFileName", Quote(map.TileSetFileName), true);
  WriteCellFile(map);
  SaveDefFile(map.Tree, name);
}

void ReleaseMap(TileMap& map) {
  map.Cells.clear();
  map.Cells.shrink_to_fit();
  map.Width = map.Height = 0;
  map.Layers = 0;
  map.Visible.fill(0);
  map.Tiles.fill(nullptr);
  for (std::unique_ptr<Image>& tile : map.TileImages) DisposeImage(tile);
  ReleaseActors(map.Actors);
  for (TileAnim& anim : map.Anims) ReleaseTileAnim(anim);
  ReleaseDefList(map.Tree);
}
