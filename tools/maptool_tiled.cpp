// Reading maps saved by the Tiled editor as JSON.
#include "tools/maptool_tiled.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "world/tilemap.h"

namespace {

using Json = nlohmann::json;

// The high bits of a gid: flipped horizontally, vertically, diagonally,
// and rotated by 120 degrees on hexagonal maps. The rest is the tile number.
constexpr std::uint64_t kFlipBits = 0xF0000000u;
constexpr std::uint64_t kMaxGid = 0xFFFFFFFFu;
constexpr int kMaxGroupDepth = 64;  // group layers within group layers

class TiledReader {
 public:
  explicit TiledReader(const std::string& name) : name_(name) {}

  TiledImport Read(std::string_view text);

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw FatalError(name_ + ": " + what); }

  const Json& Member(const Json& object, const char* key, const std::string& owner) const;
  int WholeNumber(const Json& object, const char* key, int low, int high,
                  const std::string& owner) const;
  void ReadMap(const Json& map);
  void ReadFirstGids(const Json& map);
  void ReadLayers(const Json& layers, int depth);
  void ReadTileLayer(const Json& layer);
  std::uint8_t CellValue(const Json& gid, const std::string& where);

  const std::string& name_;
  TiledImport import_;
  std::vector<std::uint64_t> firstGids_;  // of each tile set, in increasing order
  std::size_t usedTileSet_ = SIZE_MAX;    // the one tile set the cells use; none yet
};

// The JSON library's report without its "[json.exception...] " tag, cut
// short: it quotes the token it stopped at, which may be huge.
std::string LibraryReport(const Json::exception& e) {
  std::string_view what = e.what();
  std::size_t tag = what.find("] ");
  return Excerpt(tag == std::string_view::npos ? what : what.substr(tag + 2), kLibraryReportBytes);
}

// A JSON value as a report quotes it: the start of its compact text, cut
// as Excerpt cuts. Written without recursion and only as far as the cut,
// since a hostile file nests arrays far deeper than a recursive dump can go.
std::string Shown(const Json& value) {
  struct Open {
    const Json* container;
    Json::const_iterator next;
  };
  std::vector<Open> open;  // the arrays and objects begun, innermost last
  std::string text;
  const Json* item = &value;
  while (text.size() <= kExcerptBytes) {
    if (item && item->is_structured()) {
      text += item->is_array() ? '[' : '{';
      open.push_back({item, item->cbegin()});
    } else if (item) {
      text += item->dump();
    }
    item = nullptr;
    if (open.empty()) break;
    Open& top = open.back();
    if (top.next == top.container->cend()) {
      text += top.container->is_array() ? ']' : '}';
      open.pop_back();
      continue;
    }
    if (top.next != top.container->cbegin()) text += ',';
    if (top.container->is_object()) text += Json(top.next.key()).dump() + ':';
    item = &*top.next++;
  }
  return Excerpt(text);
}

TiledImport TiledReader::Read(std::string_view text) {
  Json map;
  try {
    map = Json::parse(text);
  } catch (const Json::exception& e) {  // bad syntax, or a number beyond a double
    Fail("not a JSON file: " + LibraryReport(e));
  }
  if (!map.is_object()) Fail("not a Tiled map: the file holds no JSON object");
  try {
    ReadMap(map);
  } catch (const Json::exception& e) {  // a member of another JSON type than Tiled writes
    Fail("not a Tiled map: " + LibraryReport(e));
  }
  return std::move(import_);
}

const Json& TiledReader::Member(const Json& object, const char* key,
                                const std::string& owner) const {
  auto found = object.find(key);
  if (found == object.end()) Fail(owner + " has no \"" + key + "\"");
  return *found;
}

int TiledReader::WholeNumber(const Json& object, const char* key, int low, int high,
                             const std::string& owner) const {
  const Json& value = Member(object, key, owner);
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() < static_cast<unsigned>(low) ||
      value.get<std::uint64_t>() > static_cast<unsigned>(high)) {
    Fail(owner + ": \"" + key + "\" must be a whole number " + std::to_string(low) + ".." +
         std::to_string(high) + ", not " + Shown(value));
  }
  return value.get<int>();
}

void TiledReader::ReadMap(const Json& map) {
  auto orientation = map.find("orientation");
  if (orientation != map.end() && *orientation != "orthogonal") {
    Fail("the map is " + Shown(*orientation) + ", only \"orthogonal\" maps can be imported");
  }
  auto infinite = map.find("infinite");
  if (infinite != map.end() && *infinite == true) {
    Fail(
        "the map is infinite; switch off \"Infinite\" in Tiled's map properties to give it a size");
  }
  MapGrid& grid = import_.grid;
  grid.width = WholeNumber(map, "width", 1, kMaxMapSide, "the map");
  grid.height = WholeNumber(map, "height", 1, kMaxMapSide, "the map");
  ReadFirstGids(map);
  const Json& layers = Member(map, "layers", "the map");
  ReadLayers(layers, 0);
  grid.layers = static_cast<int>(import_.layerNames.size());
  if (grid.layers == 0) Fail("the map has no tile layer");
}

void TiledReader::ReadFirstGids(const Json& map) {
  auto tilesets = map.find("tilesets");
  if (tilesets == map.end()) return;
  if (!tilesets->is_array()) Fail("\"tilesets\" is not a list");
  for (const Json& tileset : *tilesets) {
    if (!tileset.is_object()) Fail("a tile set is not a JSON object");
    firstGids_.push_back(static_cast<std::uint64_t>(
        WholeNumber(tileset, "firstgid", 1, static_cast<int>(kFlipBits - 1), "a tile set")));
  }
  std::sort(firstGids_.begin(), firstGids_.end());
}

// The layers in file order; a group's layers stand where the group stands.
void TiledReader::ReadLayers(const Json& layers, int depth) {
  if (!layers.is_array()) Fail("\"layers\" is not a list");
  if (depth > kMaxGroupDepth) {
    Fail("group layers are nested more than " + std::to_string(kMaxGroupDepth) + " deep");
  }
  for (const Json& layer : layers) {
    if (!layer.is_object()) Fail("a layer is not a JSON object");
    auto type = layer.find("type");
    if (type == layer.end()) continue;
    if (*type == "tilelayer") ReadTileLayer(layer);
    if (*type == "group") ReadLayers(Member(layer, "layers", "a group layer"), depth + 1);
  }
}

void TiledReader::ReadTileLayer(const Json& layer) {
  MapGrid& grid = import_.grid;
  std::string layerName = layer.value("name", std::string());
  std::string owner = "layer \"" + Excerpt(layerName) + "\"";
  if (import_.layerNames.size() == static_cast<std::size_t>(kMaxSourceLayers)) {
    Fail(owner + ": the map has more than " + std::to_string(kMaxSourceLayers) + " tile layers");
  }
  std::string encoding = layer.value("encoding", std::string("csv"));
  if (encoding != "csv" || !layer.value("compression", std::string()).empty()) {
    Fail(owner + ": its data is " + Excerpt(encoding) +
         "-encoded; choose the tile layer format \"CSV\" in Tiled's map properties");
  }
  if (layer.contains("chunks")) Fail(owner + ": the layer is stored in chunks (an infinite map)");
  if (WholeNumber(layer, "width", 1, kMaxMapSide, owner) != grid.width ||
      WholeNumber(layer, "height", 1, kMaxMapSide, owner) != grid.height) {
    Fail(owner + ": the layer is not as large as the map");
  }
  const Json& data = Member(layer, "data", owner);
  std::size_t size = static_cast<std::size_t>(grid.width) * grid.height;
  if (!data.is_array() || data.size() != size) {
    Fail(owner + ": \"data\" must be a list of " + std::to_string(size) + " tile numbers");
  }
  for (std::size_t i = 0; i < size; ++i) {
    std::string where = owner + ", cell x " + std::to_string(i % grid.width) + ", y " +
                        std::to_string(i / grid.width);
    grid.cells.push_back(CellValue(data[i], where));
  }
  import_.layerNames.push_back(layerName);
}

// gid 0 is empty; gid g is tile g - firstgid of the tile set with the
// greatest firstgid not above g, shown by cell value tile + 1.
std::uint8_t TiledReader::CellValue(const Json& gid, const std::string& where) {
  if (!gid.is_number_unsigned() || gid.get<std::uint64_t>() > kMaxGid) {
    Fail(where + ": " + Shown(gid) + " is not a tile number");
  }
  std::uint64_t number = gid.get<std::uint64_t>();
  if (number == 0) return 0;
  if (number & kFlipBits) {
    Fail(where + ": the tile is flipped or rotated, which the engine cannot draw");
  }
  auto above = std::upper_bound(firstGids_.begin(), firstGids_.end(), number);
  if (above == firstGids_.begin())
    Fail(where + ": tile number " + Shown(gid) + " is in no tile set");
  std::size_t tileset = static_cast<std::size_t>(above - firstGids_.begin()) - 1;
  if (usedTileSet_ != SIZE_MAX && tileset != usedTileSet_) {
    Fail(where + ": a tile of a second tile set; the engine draws a map from one tile set");
  }
  usedTileSet_ = tileset;
  std::uint64_t value = number - firstGids_[tileset] + 1;
  if (value > kMaxCellValue) {
    Fail(where + ": tile " + std::to_string(value - 1) + " of the tile set gives the cell value " +
         std::to_string(value) + ", above " + std::to_string(kMaxCellValue));
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

TiledImport ImportTiledMap(std::string_view json, const std::string& name) {
  return TiledReader(name).Read(json);
}

namespace {

constexpr int kPackedColumns = 18;           // slots to a row of the packed picture
constexpr int kPackedSlots = kMaxCellValue;  // cell values 1..255 are tiles 0..254
constexpr int kPackedRows = (kPackedSlots + kPackedColumns - 1) / kPackedColumns;

// The picture a packed slot shows: a tile picture, or an animation's first frame.
const Image* SlotPicture(const TileMap& map, int slot) {
  if (slot < kSheetSlots) return map.TileImages[slot].get();
  const std::vector<AnimFrame>& frames = map.Anims[slot].frames;
  if (frames.empty() || frames[0].tile >= kSheetSlots) return nullptr;
  return map.TileImages[frames[0].tile].get();
}

// Copies the picture into its slot of the packed picture, 6-bit colours widened.
void DrawSlot(TiledExport& out, const Image& image, int slot, const Palette& palette) {
  int left = slot % kPackedColumns * kTileSize, top = slot / kPackedColumns * kTileSize;
  for (int y = 0; y < std::min<int>(image.height, kTileSize); ++y) {
    for (int x = 0; x < std::min<int>(image.width, kTileSize); ++x) {
      std::uint8_t index = image.pixels()[y * image.width + x];
      std::uint8_t* pixel = &out.rgba[(std::size_t(top + y) * out.imageWidth + left + x) * 4];
      for (int c = 0; c < 3; ++c) pixel[c] = EightBitColour(palette[index * 3 + c]);
      pixel[3] = index == 0 ? 0 : 255;
    }
  }
}

Json TileSet(const std::string& imageName, const TiledExport& out) {
  return {{"firstgid", 1},
          {"name", "tiles"},
          {"image", imageName},
          {"imagewidth", out.imageWidth},
          {"imageheight", out.imageHeight},
          {"margin", 0},
          {"spacing", 0},
          {"columns", kPackedColumns},
          {"tilecount", kPackedSlots},
          {"tilewidth", kTileSize},
          {"tileheight", kTileSize}};
}

// Layer by layer, each cell value v as Tiled's tile number v (firstgid 1).
Json TileLayers(const TileMap& map) {
  Json layers = Json::array();
  std::size_t size = std::size_t{map.Width} * map.Height;
  for (int layer = 0; layer < map.Layers; ++layer) {
    auto first = map.Cells.begin() + static_cast<std::ptrdiff_t>(layer * size);
    layers.push_back(
        {{"id", layer + 1},
         {"name", "layer " + std::to_string(layer)},
         {"type", "tilelayer"},
         {"x", 0},
         {"y", 0},
         {"width", map.Width},
         {"height", map.Height},
         {"opacity", 1},
         {"visible", true},
         {"data", std::vector<int>(first, first + static_cast<std::ptrdiff_t>(size))}});
  }
  return layers;
}

}  // namespace

TiledExport ExportTiledMap(const TileMap& map, const Palette& palette,
                           const std::string& imageName) {
  TiledExport out;
  out.imageWidth = kPackedColumns * kTileSize;
  out.imageHeight = kPackedRows * kTileSize;
  out.rgba.assign(std::size_t(out.imageWidth) * out.imageHeight * 4, 0);
  for (int slot = 0; slot < kPackedSlots; ++slot) {
    if (const Image* image = SlotPicture(map, slot)) DrawSlot(out, *image, slot, palette);
  }
  Json json = {{"type", "map"},
               {"version", "1.8"},
               {"orientation", "orthogonal"},
               {"renderorder", "right-down"},
               {"infinite", false},
               {"compressionlevel", -1},
               {"width", map.Width},
               {"height", map.Height},
               {"tilewidth", kTileSize},
               {"tileheight", kTileSize},
               {"nextlayerid", map.Layers + 1},
               {"nextobjectid", 1},
               {"tilesets", Json::array({TileSet(imageName, out)})},
               {"layers", TileLayers(map)}};
  out.json = json.dump() + "\n";
  return out;
}
