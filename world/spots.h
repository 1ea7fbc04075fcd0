// Spots: places of a map that draw nothing but can be read with Ctrl (a
// sign, a chest) or that run a block when the player steps on them, read
// from the map definition's "#spot" blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "common/shortstring.h"

struct DefLine;
struct TileMap;

// One "#spot" block.
struct MapSpot {
  std::int32_t X = 0;  // map pixel of the top-left corner of its 16x16 square
  std::int32_t Y = 0;
  std::uint8_t Layer = 0;
  Str255 Name;                // its Name setting trimmed and unquoted; "Spot" without one
  bool Talks = false;         // it has a Script line: Ctrl in front of it finds it
  Str255 Script;              // the conversation file, as written
  DefLine* OnStep = nullptr;  // the "#on_step" block, or none
};

// Reads every "#spot" block of the "#map" block in file order, each
// setting its own search of the block's body: X, Y, Layer, Name, Script,
// then the "#on_step" block. Numbers read as StrToInt does, the layer
// keeps its low 8 bits. Called by LoadMap only when the file holds a
// "#spot" line.
void LoadSpots(TileMap& map, DefLine* mapLine);

// The first spot with a Script line in file order on that layer whose
// square holds the map pixel (x, y), or none: what Ctrl talks to where no
// actor stands.
const MapSpot* TalkingSpotAt(const TileMap& map, std::int32_t x, std::int32_t y,
                             std::uint8_t layer);

// The first spot with an "#on_step" block placed exactly at (x, y) on the
// layer, or none.
const MapSpot* SteppingSpotAt(const TileMap& map, std::int32_t x, std::int32_t y,
                              std::uint8_t layer);
