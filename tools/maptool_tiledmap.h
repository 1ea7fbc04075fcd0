// A map of the Tiled editor as both of its file formats hold it, JSON and
// TMX (XML): each format's reader fills the model with the values as the
// file writes them, and the checks here turn it into the engine's cells and
// places, the same for both; the export builds a model from a loaded map
// for either format's writer.
//
// The map must be orthogonal and of fixed size; each tile layer (also
// inside group layers) becomes one map layer in the order the file gives
// them. Its data is a list of numbers (CSV, or TMX's <tile> elements) or
// base64 text of 32-bit little-endian numbers, uncompressed or compressed
// with zlib or gzip. Tile number (gid) 0 is an empty cell; gid g becomes
// the value g - firstgid + 1 of its tile set, so the tile set's tile 0 is
// value 1, which shows tile picture 0. Flipped or rotated tiles, values
// above 255 and tiles of more than one tile set are refused, naming the
// layer and cell. Object layers give places when asked for; image layers
// are passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"
#include "tools/maptool_places.h"
#include "tools/maptool_source.h"
#include "video/pcx.h"

struct TileMap;

// Tiled writes a map of 256 x 256 cells and 4 layers in a few MiB.
constexpr ReadLimit kTiledMapLimit{32u << 20, "a Tiled map"};

constexpr int kMaxGroupDepth = 64;  // group layers within group layers

// The report of a map whose group layers are nested deeper than that.
std::string GroupsTooDeep();

// A value as the file writes it, before it is checked: the checks read a
// number from it and quote it in their reports.
struct TiledValue {
  enum class Kind { kMissing, kWhole, kReal, kOther };
  Kind kind = Kind::kMissing;
  std::uint64_t whole = 0;  // kWhole: a whole number 0..2^64-1
  double real = 0;          // kWhole and kReal: the number
  std::string text;         // kOther: a text as written
  std::string shown;        // the value as a report quotes it

  static TiledValue Whole(std::uint64_t number);
  static TiledValue Real(double number, std::string shown);
  static TiledValue Other(std::string text, std::string shown);
  bool IsNumber() const { return kind == Kind::kWhole || kind == Kind::kReal; }
};

// A custom property of an object, its value as text.
struct TiledProperty {
  std::string name;
  std::string value;
  bool number = false;  // written as Tiled's "int" type
};

// One object of an object layer.
struct TiledObject {
  std::string name;
  TiledValue x, y;                        // its top-left corner, in pixels
  std::string shape;                      // empty for a rectangle: "point", "ellipse", ...
  std::vector<TiledProperty> properties;  // in file order
  std::string Where() const;              // `object "NAME" at x X, y Y`, for reports
};

// One tile or object layer, as the file gives it.
struct TiledLayer {
  bool objects = false;  // an object layer; a tile layer otherwise
  std::string name;
  // A tile layer's size and data.
  TiledValue width, height;
  std::string encoding = "csv";     // "csv" (also a plain list of numbers) or "base64"
  std::string compression;          // none, "zlib", "gzip", ...
  bool chunks = false;              // stored in chunks, as an infinite map's layers are
  bool hasData = false;             // the layer has its "data"
  bool dataFits = true;             // the data is of the kind its encoding wants
  std::string base64;               // base64 data, decoded by the checks
  std::vector<std::uint32_t> gids;  // the tile numbers read, up to the first that is none
  std::size_t count = 0;            // the entries of the data, tile numbers or not
  std::string firstBad;             // the first entry that is no tile number, as a report quotes it
  // An object layer's objects.
  std::vector<TiledObject> objectList;

  // Adds one entry of a list of numbers: a tile number, or one that is none
  // (kept only as the first such, `shown`).
  void AddGid(bool isGid, std::uint64_t gid, const std::string& shown);
};

// The one tile set of an exported map; of a read map only firstgid counts.
struct TiledTileSet {
  TiledValue firstGid;
  std::string name = "tiles";
  std::string image;  // the picture's path from the map's folder
  int imageWidth = 0, imageHeight = 0, columns = 0, tileCount = 0;
};

struct TiledMap {
  TiledValue orientation;  // missing counts as orthogonal
  bool infinite = false;
  TiledValue width, height;
  int tileSize = kTileSize;  // the width and height of a tile, in pixels
  std::vector<TiledTileSet> tileSets;
  std::vector<TiledLayer> layers;  // in file order, group layers' own in their place
  // A fault of the file's structure that its reader met and stopped at,
  // reported where the checks come to it: before the tile sets' numbers when
  // it was met among them, after the layers read before it otherwise.
  std::string fault;
  bool faultInTileSets = false;
};

// What an import gives: the cells, the tile layers' names and, when asked
// for, the places of the object layers.
struct TiledImport {
  MapGrid grid;
  std::vector<std::string> layerNames;  // the name of each tile layer, in map layer order
  std::vector<MapPlace> places;         // exits, spots, then actors, each in file order
};

// The formats, by the extension of a file's name.
enum class TiledFormat { kJson, kTmx };

// ".tmx" is TMX and ".json" JSON, in any letter case; another name is TMX
// when the text starts with "<", JSON otherwise.
TiledFormat TiledFormatOf(const std::string& name, std::string_view text);

// Reads a Tiled map's text in the format its name gives. With `places` the
// object layers' rectangles named "exit", "spot" or after an actor become
// places: the object's corner its X and Y, the last tile layer before its
// object layer its Layer (0 when none is), its custom properties an exit's
// or spot's other keys. Any fault throws FatalError "NAME: what is wrong".
TiledImport ImportTiledMap(std::string_view text, const std::string& name, bool places = false);

// The checks of a map read by either format's reader.
TiledImport CheckTiledMap(const TiledMap& map, const std::string& name, bool places);

// A map written for Tiled: the text and its tile set picture.
//
// Tiled cuts a tile set picture along one margin on all four sides, so the
// engine's sheet (slots from (14, 9)) is packed into a plain grid: slot n at
// column n % 18, row n / 18, 16 by 16 pixels with nothing between. Slots
// 0..197 are the tile pictures; 198..254, the animated cell values 199..255,
// show the first frame of their animation (empty when they have none), so
// every cell value 1..255 is the tile set's tile value - 1 and the import
// gives the cells back as they were. Colour 0 is transparent. Each map layer
// is a tile layer "layer N", in order, its data as CSV; after it, when the
// map has places on that layer, an object layer "places on layer N" of 16 by
// 16 rectangles, each exit's and spot's other keys its custom properties.
struct TiledExport {
  std::string text;
  int imageWidth = 0;
  int imageHeight = 0;
  std::vector<std::uint8_t> rgba;  // the picture, 4 bytes a pixel
};

// The Tiled map of a loaded map and its places (those on layers the map has),
// with the tile set picture named `imageName` (a path from the map file's
// folder) drawn in `palette`.
TiledExport ExportTiledMap(const TileMap& map, const Palette& palette, const std::string& imageName,
                           const std::vector<MapPlace>& places, TiledFormat format);
