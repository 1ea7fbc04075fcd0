// Maps saved by the Tiled editor as JSON, turned into a map's cells.
//
// The map must be orthogonal and of fixed size; each tile layer
// ("type": "tilelayer", also inside group layers) becomes one map layer in
// the order the file gives them, with its data as an array of numbers (the
// CSV layer format; base64 is refused). Object and image layers are passed
// over. Tile number (gid) 0 is an empty cell; gid g becomes the value
// g - firstgid + 1 of its tile set, so the tile set's tile 0 is value 1,
// which shows tile picture 0. Flipped or rotated tiles, values above 255
// and tiles of more than one tile set are refused, naming the layer and cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/maptool_source.h"

// Tiled writes a map of 256 x 256 cells and 4 layers in a few MiB.
constexpr ReadLimit kTiledMapLimit{32u << 20, "a Tiled map"};

struct TiledImport {
  MapGrid grid;
  std::vector<std::string> layerNames;  // the name of each tile layer, in map layer order
};

// Reads the JSON text of a Tiled map; any fault throws FatalError
// "NAME: what is wrong".
TiledImport ImportTiledMap(std::string_view json, const std::string& name);
