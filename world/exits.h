// Exits: the places of a map where the player goes to another map (or
// elsewhere on the same one), read from the map definition's "#exit" blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "common/shortstring.h"

struct DefLine;
struct TileMap;

// One "#exit" block: where the player must stand, and where it is taken.
struct MapExit {
  std::int32_t X = 0;  // map pixel of the player's top-left corner
  std::int32_t Y = 0;
  std::uint8_t Layer = 0;
  Str255 Map;            // the definition file gone to, as written
  std::int32_t ToX = 0;  // where the player of that map is put
  std::int32_t ToY = 0;
  std::uint8_t ToLayer = 0;
};

// Reads every "#exit" block of the "#map" block in file order, each setting
// its own search of the block's body: X, Y, Layer, Map, ToX, ToY, ToLayer.
// Numbers read as StrToInt does, layers keep their low 8 bits; a missing
// Map names the map's own definition file. Called by LoadMap.
void LoadExits(TileMap& map, DefLine* mapLine);

// The first exit placed exactly at (x, y) on the layer, or none.
const MapExit* ExitAt(const TileMap& map, std::int32_t x, std::int32_t y, std::uint8_t layer);
