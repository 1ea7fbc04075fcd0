// Reading a map's exits and finding the one the player stands on.
#include "world/exits.h"

#include "deffile/defquery.h"
#include "deffile/texthelp.h"
#include "world/pixel.h"
#include "world/tilemap.h"

namespace {

// Layers wrap instead of being clamped: a Layer of 257 is kept as 1. The fallback file name comes
// from map.DefFileName, so that has to be set before the exits are read.
MapExit ReadExit(DefLine* block, const TileMap& map) {
  MapExit exit;
  exit.X = StrToInt(GetValue(block, "X"));
  exit.Y = StrToInt(GetValue(block, "Y"));
  exit.Layer = Low8(StrToInt(GetValue(block, "Layer")));
  exit.Map = ReadFileSetting(block, "Map", map.DefFileName.view());
  exit.ToX = StrToInt(GetValue(block, "ToX"));
  exit.ToY = StrToInt(GetValue(block, "ToY"));
  exit.ToLayer = Low8(StrToInt(GetValue(block, "ToLayer")));
  return exit;
}

}  // namespace

void LoadExits(TileMap& map, DefLine* mapLine) {
  DefCursor cursor;
  // The search for blocks keeps its place in cursor while ReadExit searches inside each block
  // found.
  for (DefLine* line = FindLine(cursor, mapLine->children, "#exit", false); line;
       line = FindAgain(cursor)) {
    map.Exits.push_back(ReadExit(line, map));
  }
}

const MapExit* ExitAt(const TileMap& map, std::int32_t x, std::int32_t y, std::uint8_t layer) {
  for (const MapExit& exit : map.Exits) {
    // All three must be equal: with an exit at X 32, a player at 33 finds none.
    if (exit.X == x && exit.Y == y && exit.Layer == layer) return &exit;
  }
  return nullptr;
}
