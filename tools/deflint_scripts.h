// deflint's look at the script lines of a definition file: the maps that
// they send the player to with GoToMap, so that the whole-game walk follows
// them like exits.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "deffile/deftree.h"

// A call of GoToMap whose first argument is written as a text.
struct MapCall {
  std::size_t number;  // the line of the file
  std::string map;     // the definition file named
};

// The calls in the script lines of the tree ("_expr", "_build" and the
// conditions of "#if", "#elsif" and "#while"), in file order.
std::vector<MapCall> FindMapCalls(const DefTree& tree);
