// deflint's look at the script lines of a definition file: the maps that
// they send the player to with GoToMap, so that the whole-game walk follows
// them like exits, and the places they put the player at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "deffile/deftree.h"

// Where a call puts the player: pixels and a layer.
struct MapPlace {
  std::int32_t x, y, layer;
};

// A call of GoToMap whose first argument is written as a text.
struct MapCall {
  std::size_t number;  // the line of the file
  std::string map;     // the definition file named
  // The place, when the other three arguments are written as numbers that
  // GoToMap takes (whole, the layer 0 to 255); none for any other call.
  std::optional<MapPlace> place;
};

// The calls in the script lines of the tree ("_expr", "_build" and the
// conditions of "#if", "#elsif" and "#while"), in file order.
std::vector<MapCall> FindMapCalls(const DefTree& tree);
