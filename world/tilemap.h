// One loaded map: its settings, cells, tile pictures, attributes,
// actors and tile animations, loaded from and saved to a map definition.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"
#include "common/shortstring.h"
#include "deffile/deftree.h"
#include "video/pcx.h"
#include "world/actor.h"
#include "world/exits.h"
#include "world/mapsettings.h"
#include "world/pixel.h"
#include "world/spots.h"
#include "world/tileanim.h"

// The attribute word of each cell value.
using AttrTable = std::array<std::uint16_t, kTileSlots>;

// The map and everything it refers to. LoadMap fills it; it owns what it
// holds and releases it when it goes.
struct TileMap {
  std::uint16_t Width = 0;          // in cells
  std::uint16_t Height = 0;         // in cells
  std::uint8_t Layers = 0;          // 1..4
  std::uint16_t TileW = kTileSize;  // cell width in pixels
  std::uint16_t TileH = kTileSize;  // cell height in pixels
  std::vector<std::uint8_t> Cells;  // Width x Height x Layers, layer after layer
  bool CellsChanged = false;        // set by SetCell: Cells differ from the cell file
  TileTable Tiles{};                // picture of each slot; cell value v shows slot v - 1
  FrameTable TileImages;            // owns the pictures of slots 0..197 of Tiles
  std::uint8_t MainLayer = 0;       // stored, not used by the engine
  std::array<std::uint8_t, kMaxLayers> Visible{};  // per layer: drawn (1) or hidden (0)
  DefTree Tree;                                    // the loaded definition file
  ActorSet Actors;
  Str255 DefFileName;
  Str255 MapFileName;      // the cell file
  Str255 TileSetFileName;  // the tile set picture, also the palette's source
  std::array<Str255, kSpriteBanks> SpriteSetFile;  // empty: cut from "TILES1.PCX"
  std::array<TileAnim, kTileSlots> Anims;          // only slots 198..254 animate
  AttrTable Attr{};
  std::vector<MapExit> Exits;   // in file order
  DefLine* OnEnter = nullptr;   // the "#on_enter" block, or none
  Str255 Music;                 // the tune played on this map; empty: none named
  std::vector<MapSpot> Spots;   // in file order
  bool CentreSmallMap = false;  // a side smaller than the view is shown centred

  TileMap() = default;
  TileMap(const TileMap&) = delete;
  TileMap& operator=(const TileMap&) = delete;
  ~TileMap();
};

// Releases what the map held, then reads the definition file and loads
// everything it names: settings, actors, tile animations, cells, the tile
// set, the attributes and both sprite banks. Actors' names, exits, the
// "#on_enter" block, the "Music" setting, spots and "CentreSmallMap" are
// read after all of that, in that order, and only when the file holds a
// "Name" line, an "#exit", an "#on_enter", a "Music" line, a "#spot" or a
// "CentreSmallMap" line, so that a file without them carries out its
// directives as often as it always did. A file that cannot be read is
// a fatal I/O error; a definition without a "#map" block, with more than 4
// layers or with more cells than can be held is refused with a FatalError
// naming the file. Each actor is bound to the controller its class names
// in the registry (none given: every actor walks). Called by MapSet on a
// map's first entry.
void LoadMap(TileMap& map, const std::string& name,
             const ControllerRegistry& controllers = ControllerRegistry());

// Writes Width, Height and the two file names back into the "#map" block,
// then the cells to MapFileName and the tree to the named file, each
// replaced safely (never half-written). A tree without a "#map" block is
// refused with a FatalError. For tools.
void SaveMap(TileMap& map, const std::string& name);

// Releases everything the map owns and leaves it empty.
void ReleaseMap(TileMap& map);
