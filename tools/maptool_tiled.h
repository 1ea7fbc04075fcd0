// Maps saved by the Tiled editor as JSON, turned into a map's cells, and
// the engine's maps written for Tiled to open.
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
#include "video/pcx.h"

struct TileMap;

// Tiled writes a map of 256 x 256 cells and 4 layers in a few MiB.
constexpr ReadLimit kTiledMapLimit{32u << 20, "a Tiled map"};

struct TiledImport {
  MapGrid grid;
  std::vector<std::string> layerNames;  // the name of each tile layer, in map layer order
};

// Reads the JSON text of a Tiled map; any fault throws FatalError
// "NAME: what is wrong".
TiledImport ImportTiledMap(std::string_view json, const std::string& name);

// A map written for Tiled: the JSON text and its tile set picture.
//
// Tiled cuts a tile set picture along one margin on all four sides, so the
// engine's sheet (slots from (14, 9)) is packed into a plain grid: slot n at
// column n % 18, row n / 18, 16 by 16 pixels with nothing between. Slots
// 0..197 are the tile pictures; 198..254, the animated cell values 199..255,
// show the first frame of their animation (empty when they have none), so
// every cell value 1..255 is the tile set's tile value - 1 and the import
// gives the cells back as they were. Colour 0 is transparent. Each map layer
// is a tile layer "layer N", in order, its data a list of numbers.
struct TiledExport {
  std::string json;
  int imageWidth = 0;
  int imageHeight = 0;
  std::vector<std::uint8_t> rgba;  // the picture, 4 bytes a pixel
};

// The Tiled map of a loaded map, with the tile set picture named
// `imageName` (a path from the JSON file's folder) drawn in `palette`.
TiledExport ExportTiledMap(const TileMap& map, const Palette& palette,
                           const std::string& imageName);
