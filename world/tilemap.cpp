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

// Always throws, so callers need no error path of their own: after `if (!block) Refuse(...)` the
// block is known to be there. With "load", a name and a reason the text reads "cannot load <name>:
// it has no #map block".
[[noreturn]] void Refuse(std::string_view action, const std::string& name, const std::string& why) {
  throw FatalError("cannot " + std::string(action) + " " + name + ": " + why);
}

// Gives null when the tree has no such block, so each caller has to test the result. The line
// belongs to the map's tree and must not be used after ReleaseMap.
DefLine* MapBlock(const TileMap& map) {
  DefCursor cursor;
  return FindLine(cursor, map.Tree, "#map", false);
}

// Reads the "#map" settings in their fixed order; a map the engine cannot
// hold (more than 4 layers, too many cells) is refused here.
MapGridSize ReadMapSettings(TileMap& map, DefLine* block) {
  MapGridSize size = ReadGridSettings(block);
  // Keeps only the low 8 bits of the number: 257 is stored as 1.
  map.MainLayer = static_cast<std::uint8_t>(StrToInt(GetValue(block, "MainLayer")) & 0xFF);
  // The default is built from DefFileName, which must therefore be set before this function runs.
  map.MapFileName = ReadFileSetting(block, "MapFileName", DefaultCellFile(map.DefFileName.view()));
  map.TileSetFileName = ReadFileSetting(block, "TileSetFileName", kDefaultPicture);
  // Unlike the tile set, a sprite set gets no default here; an empty name stays empty and
  // LoadPictures chooses the picture.
  map.SpriteSetFile[0] = StripQuotes(GetValue(block, "SpriteSet_0"));
  map.SpriteSetFile[1] = StripQuotes(GetValue(block, "SpriteSet_1"));
  std::string name = map.DefFileName.str();
  // Checked on the full number, before SetUpGrid narrows it to 8 bits: 260 layers would otherwise
  // be stored as 4. The limit also keeps layer indexes inside Visible.
  if (size.layers > kMaxLayers) {
    Refuse("load", name,
           "it has " + std::to_string(size.layers) + " layers, at most " +
               std::to_string(kMaxLayers) + " are allowed");
  }
  if (size.cells() > kMaxMapCells) {
    Refuse("load", name,
           "a map of " + std::to_string(size.width) + " by " + std::to_string(size.height) +
               " cells is too large");
  }
  return size;
}

// Allocates the cells before storing the size, so that a failed allocation
// leaves an empty map.
void SetUpGrid(TileMap& map, const MapGridSize& size) {
  // Every cell starts as 0, which shows no slot, since value v shows slot v - 1.
  map.Cells.assign(size.cells(), 0);
  map.Width = size.width;
  map.Height = size.height;
  map.Layers = static_cast<std::uint8_t>(size.layers);
  map.TileW = kTileSize;
  map.TileH = kTileSize;
}

// Cuts the pictures of a tile set or sprite set into the table along the sheet's grid.
void CutSheet(FrameTable& table, const Str255& file) {
  // The sheet is needed only for the cut; the pictures that stay are those owned by the table.
  std::unique_ptr<Image> sheet;
  LoadPcx(sheet, file.view());
  CutFrames(*sheet, kSheetLeft, kSheetTop, kTileSize, kTileSize, kSheetPerRow, kSheetGap, kSheetGap,
            0, kSheetSlots, table);
  DisposeImage(sheet);
}

void LoadPictures(TileMap& map) {
  CutSheet(map.TileImages, map.TileSetFileName);
  // Tiles only borrows these pictures, so it has to be refilled whenever TileImages is cut anew.
  // Slots from kSheetSlots up are left alone here.
  for (int slot = 0; slot < kSheetSlots; ++slot) map.Tiles[slot] = map.TileImages[slot].get();
  LoadAttributes(map.Attr, AttrFileOf(map.TileSetFileName).view());
  for (int bank = 0; bank < kSpriteBanks; ++bank) {
    const Str255& file = map.SpriteSetFile[bank];
    // The default is put in for the cut only; SpriteSetFile itself stays empty.
    CutSheet(map.Actors.Sprites[bank], file.empty() ? Str255(kDefaultPicture) : file);
  }
}

// Which of the settings read late the file holds, found by a look at its
// lines that carries nothing out.
struct LateSettings {
  bool names = false;
  bool exits = false;
  bool onEnter = false;
  bool music = false;
  bool spots = false;
  bool centre = false;
};

// A flag tells only that the key occurs somewhere in the tree, not that it stands in the "#map"
// block, so the reader that follows may still find nothing there.
LateSettings FindLateSettings(const DefTree& tree) {
  LateSettings late;
  VisitDefLines(tree, [&late](const DefLine& line, std::size_t) {
    late.names = late.names || line.key == "Name";
    late.exits = late.exits || line.key == "#exit";
    late.onEnter = late.onEnter || line.key == "#on_enter";
    late.music = late.music || line.key == "Music";
    late.spots = late.spots || line.key == "#spot";
    late.centre = late.centre || line.key == "CentreSmallMap";
    return true;
  });
  return late;
}

// Looks first and reads second, because reading a setting can carry out directives in the file; a
// setting that is absent must not cause an extra read. The order of the reads matters for the same
// reason.
void ReadLateSettings(TileMap& map, DefLine* block, const std::vector<DefLine*>& actorBlocks) {
  LateSettings late = FindLateSettings(map.Tree);
  if (late.names) ReadActorNames(map.Actors, actorBlocks);
  if (late.exits) LoadExits(map, block);
  DefCursor cursor;
  // Borrows a line of map.Tree, so it is valid only as long as the tree is.
  if (late.onEnter) map.OnEnter = FindLine(cursor, block->children, "#on_enter", false);
  if (late.music) map.Music = ReadFileSetting(block, "Music", "");
  if (late.spots) LoadSpots(map, block);
  if (late.centre) map.CentreSmallMap = StrToInt(GetValue(block, "CentreSmallMap")) != 0;
}

}  // namespace

TileMap::~TileMap() { ReleaseMap(*this); }

// The old map is released first, so a load that throws does not bring it back. The steps depend on
// each other: block kinds are registered before the file is parsed, settings give the size and
// file names, and the grid must exist before the cells are read into it.
void LoadMap(TileMap& map, const std::string& name, const ControllerRegistry& controllers) {
  ReleaseMap(map);
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  map.DefFileName = name;
  LoadDefFile(map.Tree, kinds, name);
  DefLine* block = MapBlock(map);
  if (!block) Refuse("load", name, "it has no #map block");
  MapGridSize size = ReadMapSettings(map, block);
  // These pointers into the tree are kept so that the actors' names can be read later without
  // searching again.
  std::vector<DefLine*> actorBlocks = LoadActors(map.Actors, map, block, controllers);
  LoadTileAnims(map, block);
  ReadLateSettings(map, block, actorBlocks);
  SetUpGrid(map, size);
  ReadCellFile(map);
  LoadPictures(map);
  // Layers beyond the map's own stay 0 from ReleaseMap: a map of 2 layers gets 1, 1, 0, 0.
  for (int layer = 0; layer < map.Layers; ++layer) map.Visible[layer] = 1;
}

// `name` is the target of the definition alone; the cells go to MapFileName, so saving under a new
// name still writes the same cell file.
void SaveMap(TileMap& map, const std::string& name) {
  DefLine* block = MapBlock(map);
  if (!block) Refuse("save", name, "its definition has no #map block");
  // The tree is edited in place before it is written. Settings not set here, such as the layer
  // count, go out as the tree holds them, whatever the map's fields say.
  SetValue(block, "Width", IntToStr(map.Width), true);
  SetValue(block, "Height", IntToStr(map.Height), true);
  SetValue(block, "MapFileName", Quote(map.MapFileName), true);
  SetValue(block, "TileSetFileName", Quote(map.TileSetFileName), true);
  WriteCellFile(map);
  SaveDefFile(map.Tree, name);
}

void ReleaseMap(TileMap& map) {
  map.Cells.clear();
  // clear() alone would keep the memory reserved for the old cells.
  map.Cells.shrink_to_fit();
  map.CellsChanged = false;
  map.Width = map.Height = 0;
  map.Layers = 0;
  map.Visible.fill(0);
  // Dropped before the images they point to are disposed of, so no slot is left pointing to a
  // released picture.
  map.Tiles.fill(nullptr);
  for (std::unique_ptr<Image>& tile : map.TileImages) DisposeImage(tile);
  ReleaseActors(map.Actors);
  for (TileAnim& anim : map.Anims) ReleaseTileAnim(anim);
  map.Exits.clear();
  // Points into Tree, so it is cleared before the tree is released at the end.
  map.OnEnter = nullptr;
  map.Music = Str255();
  map.Spots.clear();
  map.CentreSmallMap = false;
  ReleaseDefList(map.Tree);
}
