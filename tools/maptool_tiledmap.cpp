// The checks of a Tiled map, the same for JSON and TMX, and the model of a
// map written for Tiled.
#include "tools/maptool_tiledmap.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "deffile/defline.h"
#include "deffile/deftree.h"
#include "deffile/texthelp.h"
#include "tools/maptool_tiled.h"
#include "tools/maptool_tmx.h"
#include "world/tilemap.h"

namespace {

// The high bits of a gid: flipped horizontally, vertically, diagonally,
// and rotated by 120 degrees on hexagonal maps. The rest is the tile number.
constexpr std::uint64_t kFlipBits = 0xF0000000u;
constexpr std::size_t kGidBytes = 4;  // a gid in base64 data: 32 bits, little-endian
// A place's further keys are values of a definition line, which keeps this many bytes.
constexpr std::size_t kMaxKeyValue = kDefTextLength - 2;

std::string Quoted(const std::string& text) { return "\"" + Excerpt(text) + "\""; }

// Judges one map and builds its import on the way. The steps depend on each other: CheckMap sets
// the grid's size that each layer is compared with, ReadFirstGids the starts that CellValue
// searches, and CheckTileLayer adds the names whose count tells ReadObjects which layer its
// objects lie on. A fault throws, so no half-built import is returned.
class TiledChecks {
 public:
  TiledChecks(const std::string& name, bool places) : name_(name), places_(places) {}

  TiledImport Check(const TiledMap& map);

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw FatalError(name_ + ": " + what); }

  int WholeNumber(const TiledValue& value, const char* key, int low, int high,
                  const std::string& owner) const;
  void CheckMap(const TiledMap& map);
  void ReadFirstGids(const TiledMap& map);
  void CheckTileLayer(const TiledLayer& layer);
  std::vector<std::uint32_t> DecodeBase64(const TiledLayer& layer, const std::string& owner,
                                          std::size_t size) const;
  std::uint8_t CellValue(std::uint64_t gid, const std::string& where);
  void ReadObjects(const TiledLayer& layer);
  MapPlace ReadPlace(const TiledObject& object, int layer) const;
  void CheckPropertyValue(const TiledObject& object, const TiledProperty& property) const;

  const std::string& name_;
  // When false, object layers are skipped without any check and the import has no places.
  bool places_;
  TiledImport import_;
  std::vector<std::uint64_t> firstGids_;  // of each tile set, in increasing order
  std::size_t usedTileSet_ = SIZE_MAX;    // the one tile set the cells use; none yet
  std::vector<MapPlace> actors_;          // given after the exits and spots
};

TiledImport TiledChecks::Check(const TiledMap& map) {
  CheckMap(map);
  // Without the full list of tile sets no cell can be judged, so this fault is reported before the
  // layers. Any other fault waits until the layers read before it are checked.
  if (!map.fault.empty() && map.faultInTileSets) Fail(map.fault);
  ReadFirstGids(map);
  for (const TiledLayer& layer : map.layers) {
    if (layer.objects) {
      if (places_) ReadObjects(layer);
    } else {
      CheckTileLayer(layer);
    }
  }
  // Reading stopped at this fault, so the layers in the map all stand before it in the file. They
  // have passed by now, and the first mistake in the file is the one reported.
  if (!map.fault.empty()) Fail(map.fault);
  import_.grid.layers = static_cast<int>(import_.layerNames.size());
  if (import_.grid.layers == 0) Fail("the map has no tile layer");
  // Sorted by the order of PlaceKind: exits, spots, actors. The sort must be stable, as
  // SetMapPlaces matches places to blocks by their order: spot A, exit B, exit C become B, C, A.
  std::stable_sort(import_.places.begin(), import_.places.end(),
                   [](const MapPlace& a, const MapPlace& b) { return a.kind < b.kind; });
  return std::move(import_);
}

int TiledChecks::WholeNumber(const TiledValue& value, const char* key, int low, int high,
                             const std::string& owner) const {
  if (value.kind == TiledValue::Kind::kMissing) Fail(owner + " has no \"" + key + "\"");
  // Only the kind kWhole passes, so 16.0 is refused. low and high must not be negative, because
  // they are compared as unsigned numbers; the result fits an int because high does.
  if (value.kind != TiledValue::Kind::kWhole || value.whole < static_cast<unsigned>(low) ||
      value.whole > static_cast<unsigned>(high)) {
    Fail(owner + ": \"" + key + "\" must be a whole number " + std::to_string(low) + ".." +
         std::to_string(high) + ", not " + value.shown);
  }
  return static_cast<int>(value.whole);
}

void TiledChecks::CheckMap(const TiledMap& map) {
  const TiledValue& orientation = map.orientation;
  // A map that names no orientation is taken as orthogonal.
  if (orientation.kind != TiledValue::Kind::kMissing &&
      !(orientation.kind == TiledValue::Kind::kOther && orientation.text == "orthogonal")) {
    Fail("the map is " + orientation.shown + ", only \"orthogonal\" maps can be imported");
  }
  if (map.infinite) {
    Fail(
        "the map is infinite; switch off \"Infinite\" in Tiled's map properties to give it a size");
  }
  import_.grid.width = WholeNumber(map.width, "width", 1, kMaxMapSide, "the map");
  import_.grid.height = WholeNumber(map.height, "height", 1, kMaxMapSide, "the map");
}

void TiledChecks::ReadFirstGids(const TiledMap& map) {
  for (const TiledTileSet& tileset : map.tileSets) {
    firstGids_.push_back(static_cast<std::uint64_t>(WholeNumber(
        tileset.firstGid, "firstgid", 1, static_cast<int>(kFlipBits - 1), "a tile set")));
  }
  // The file may list its tile sets in any order, but the search in CellValue needs them sorted.
  std::sort(firstGids_.begin(), firstGids_.end());
}

void TiledChecks::CheckTileLayer(const TiledLayer& layer) {
  MapGrid& grid = import_.grid;
  std::string owner = "layer " + Quoted(layer.name);
  // layerNames holds the layers already accepted, so the layer after the last allowed one is
  // refused before its data is decoded.
  if (import_.layerNames.size() == static_cast<std::size_t>(kMaxSourceLayers)) {
    Fail(owner + ": the map has more than " + std::to_string(kMaxSourceLayers) + " tile layers");
  }
  bool known = layer.encoding == "csv" || layer.encoding == "base64";
  if (!known || (layer.encoding == "csv" && !layer.compression.empty())) {
    Fail(owner + ": its data is " + Excerpt(layer.encoding) +
         "-encoded; choose the tile layer format \"CSV\" in Tiled's map properties");
  }
  // An empty compression means plain data. Inflate reads only zlib and gzip, so other methods must
  // stop here.
  if (layer.compression != "" && layer.compression != "zlib" && layer.compression != "gzip") {
    Fail(owner + ": its data is " + Excerpt(layer.compression) +
         "-compressed; choose the tile layer format \"CSV\" or \"Base64 (zlib compressed)\" in"
         " Tiled's map properties");
  }
  if (layer.chunks) Fail(owner + ": the layer is stored in chunks (an infinite map)");
  // WholeNumber gives a missing or fractional size its own report, before the comparison with the
  // map.
  if (WholeNumber(layer.width, "width", 1, kMaxMapSide, owner) != grid.width ||
      WholeNumber(layer.height, "height", 1, kMaxMapSide, owner) != grid.height) {
    Fail(owner + ": the layer is not as large as the map");
  }
  if (!layer.hasData) Fail(owner + " has no \"data\"");
  // Widened before multiplying: 65535 x 65535 is 4294836225, more than an int holds.
  std::size_t size = static_cast<std::size_t>(grid.width) * grid.height;
  std::string sizeReport =
      owner + ": \"data\" must be a list of " + std::to_string(size) + " tile numbers";
  if (!layer.dataFits) Fail(sizeReport);
  std::vector<std::uint32_t> decoded;
  if (layer.encoding == "base64") decoded = DecodeBase64(layer, owner, size);
  // Refers to the list in place; the cells of a csv layer are not copied.
  const std::vector<std::uint32_t>& gids = layer.encoding == "base64" ? decoded : layer.gids;
  // A csv layer's count includes the entries from the first bad one on, which gids lacks. A list
  // of the wrong length thus gets the size report, and one of the right length with a bad entry
  // gets a report of that cell.
  std::size_t count = layer.encoding == "base64" ? decoded.size() : layer.count;
  if (count != size) Fail(sizeReport);
  for (std::size_t i = 0; i < size; ++i) {
    // With a width of 10, entry 25 is the cell x 5, y 2.
    std::string where = owner + ", cell x " + std::to_string(i % grid.width) + ", y " +
                        std::to_string(i / grid.width);
    // gids ends before the first bad entry, so its size is the index of that entry. The cells
    // before it have been checked by then, and their faults come first.
    if (i == gids.size()) Fail(where + ": " + layer.firstBad + " is not a tile number");
    // Appending row by row and layer after layer gives the order that MapGrid::at relies on.
    grid.cells.push_back(CellValue(gids[i], where));
  }
  // Added only once the whole layer has passed, since the number of names is the number of
  // finished layers.
  import_.layerNames.push_back(layer.name);
}

// Base64 text, blanks between its characters passed over, to bytes; false
// for any other character or a text cut short.
bool Base64Bytes(std::string_view text, std::vector<std::uint8_t>& bytes) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The newest digits stand in the low bits, and held counts those not yet given out. Digits 19
  // and 16 make 12 bits of value 1232; the byte is 1232 >> 4 = 77, and 4 bits remain. Older bits
  // shift out at the top unused.
  std::uint32_t bits = 0;
  int held = 0, padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    std::size_t digit = kDigits.find(c);
    // Padding may only stand at the end, so a digit after a '=' is refused.
    if (digit == std::string_view::npos || padding > 0) return false;
    bits = (bits << 6) | static_cast<std::uint32_t>(digit);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  // Groups of 4, 3 and 2 digits leave 0, 2 and 4 bits over; a single digit leaves 6 and means that
  // the text was cut. Missing padding is accepted, more than two '=' are not.
  return held < 6 && padding <= 2;
}

// Inflates zlib or gzip data into at most `most` bytes; false when the
// data is damaged or holds more.
bool Inflate(const std::vector<std::uint8_t>& packed, std::size_t most,
             std::vector<std::uint8_t>& bytes) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;  // + 32: zlib or gzip header
  // The fixed buffer caps the output, however much the packed data would expand to. It has one
  // byte beyond the limit: for 100 cells that is 401 bytes, and DecodeBase64 turns away an output
  // of 401 because it is not a multiple of 4.
  bytes.resize(most + 1);
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(bytes.size());
  // All input and the whole buffer are given in one call, so any result but Z_STREAM_END means
  // that the data is damaged, incomplete or too long for the buffer.
  int result = inflate(&stream, Z_FINISH);
  bytes.resize(stream.total_out);
  inflateEnd(&stream);
  return result == Z_STREAM_END;
}

std::vector<std::uint32_t> TiledChecks::DecodeBase64(const TiledLayer& layer,
                                                     const std::string& owner,
                                                     std::size_t size) const {
  std::vector<std::uint8_t> bytes;
  if (!Base64Bytes(layer.base64, bytes)) Fail(owner + ": its data is not base64 text");
  if (!layer.compression.empty()) {
    std::vector<std::uint8_t> packed = std::move(bytes);
    // The layer's size sets the limit: 10 x 10 cells may take 400 bytes.
    if (!Inflate(packed, size * kGidBytes, bytes)) {
      Fail(owner + ": its " + layer.compression + "-compressed data is damaged or too long");
    }
  }
  std::vector<std::uint32_t> gids;
  // A layer has at least one cell, so the empty list never matches the size and CheckTileLayer
  // reports it.
  if (bytes.size() % kGidBytes != 0) return gids;  // not whole numbers: the count is wrong
  for (std::size_t at = 0; at < bytes.size(); at += kGidBytes) {
    // Put together byte by byte, so the result does not depend on the machine's byte order: bytes
    // 1, 2, 0, 0 give 1 + 512 = 513.
    gids.push_back(std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
                   std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24);
  }
  return gids;
}

// gid 0 is empty; gid g is tile g - firstgid of the tile set with the
// greatest firstgid not above g, shown by cell value tile + 1.
std::uint8_t TiledChecks::CellValue(std::uint64_t gid, const std::string& where) {
  if (gid == 0) return 0;
  // Tested before the search, since a flip bit would make the number look like a huge tile of the
  // last tile set.
  if (gid & kFlipBits) {
    Fail(where + ": the tile is flipped or rotated, which the engine cannot draw");
  }
  // Finds the first start above the gid; the tile set is the one before it. With starts 1 and 101,
  // gid 100 is value 100 of the first set and gid 101 is value 1 of the second. No start at or
  // below the gid means that it belongs to no set.
  auto above = std::upper_bound(firstGids_.begin(), firstGids_.end(), gid);
  if (above == firstGids_.begin()) {
    Fail(where + ": tile number " + std::to_string(gid) + " is in no tile set");
  }
  std::size_t tileset = static_cast<std::size_t>(above - firstGids_.begin()) - 1;
  // The first cell that is not empty settles the tile set for all layers; empty cells returned
  // earlier and do not count.
  if (usedTileSet_ != SIZE_MAX && tileset != usedTileSet_) {
    Fail(where + ": a tile of a second tile set; the engine draws a map from one tile set");
  }
  usedTileSet_ = tileset;
  std::uint64_t value = gid - firstGids_[tileset] + 1;
  // Value 0 is kept for empty cells, so tile 254 is the last that fits: with a start of 1, gid 255
  // gives 255 and gid 256 is refused.
  if (value > kMaxCellValue) {
    Fail(where + ": tile " + std::to_string(value - 1) + " of the tile set gives the cell value " +
         std::to_string(value) + ", above " + std::to_string(kMaxCellValue));
  }
  return static_cast<std::uint8_t>(value);
}

// The objects of a layer that stands after the tile layers read so far lie
// on the last of them.
void TiledChecks::ReadObjects(const TiledLayer& layer) {
  // With three tile layers read, objects lie on layer 2. Objects that stand before any tile layer
  // go to layer 0 instead of -1.
  int on = std::max(0, static_cast<int>(import_.layerNames.size()) - 1);
  for (const TiledObject& object : layer.objectList)
    import_.places.push_back(ReadPlace(object, on));
}

MapPlace TiledChecks::ReadPlace(const TiledObject& object, int layer) const {
  std::string where = object.Where();
  MapPlace place;
  // The names are compared exactly, so "Exit" with a capital is taken as the name of an actor.
  place.kind = object.name == PlaceObjectName(PlaceKind::kExit)   ? PlaceKind::kExit
               : object.name == PlaceObjectName(PlaceKind::kSpot) ? PlaceKind::kSpot
                                                                  : PlaceKind::kActor;
  if (object.name.empty()) {
    Fail(where + " has no name; name it \"exit\", \"spot\" or after an actor");
  }
  if (!object.shape.empty()) {
    Fail(where + " is " + object.shape + ", not a rectangle, which exits, spots and actors are");
  }
  if (!object.x.IsNumber() || !object.y.IsNumber()) {
    Fail(where + ": its place must be numbers, not " + object.x.shown + ", " + object.y.shown);
  }
  // Clamped first, so that the rounded number fits 32 bits: 1e12 becomes 1000000000. Halves round
  // away from zero, so 15.5 becomes 16.
  place.x = static_cast<std::int32_t>(std::lround(std::clamp(object.x.real, -1e9, 1e9)));
  place.y = static_cast<std::int32_t>(std::lround(std::clamp(object.y.real, -1e9, 1e9)));
  place.layer = layer;
  // Exits and spots keep an empty name, as MapPlace requires; their kind says it all.
  if (place.kind == PlaceKind::kActor) place.name = object.name;
  std::span<const std::string_view> keys = PlaceKeysOf(place.kind);
  for (const TiledProperty& property : object.properties) {
    if (place.kind == PlaceKind::kActor) {
      Fail(where + ": an actor takes only its place from Tiled; set " + Quoted(property.name) +
           " in the map definition");
    }
    // Keys must match in spelling and case, and the report lists the ones allowed.
    if (std::find(keys.begin(), keys.end(), property.name) == keys.end()) {
      std::string report = where + ": the property " + Quoted(property.name) + " is none of ";
      for (std::string_view key : keys) {
        report += key == keys.front() ? "" : ", ";
        report += key;
      }
      if (property.name == "X" || property.name == "Y" || property.name == "Layer") {
        report += " (its place is where it stands in Tiled)";
      }
      Fail(report);
    }
    // Checked before it is kept, because the value is meant for a line of the map definition.
    CheckPropertyValue(object, property);
    place.keys.push_back({property.name, property.value});
  }
  return place;
}

void TiledChecks::CheckPropertyValue(const TiledObject& object,
                                     const TiledProperty& property) const {
  std::string where = object.Where() + ": the property " + Quoted(property.name);
  if (IsNumberKey(property.name)) {
    std::int32_t number = 0;
    // Covers keys such as ToLayer, whose number must be a possible layer; other number keys take
    // whatever TryStrToInt accepts.
    bool layer = property.name.find("Layer") != std::string::npos;
    if (!TryStrToInt(property.value, number) || (layer && (number < 0 || number > 255))) {
      Fail(where + " must be a whole number" + (layer ? " 0..255" : "") + ", not " +
           Quoted(property.value));
    }
    return;
  }
  // A line break or a double quote would end the value early in a definition line. The cast keeps
  // bytes above 127, as in UTF-8 letters, from counting as negative and so as control characters.
  bool plain = std::none_of(property.value.begin(), property.value.end(),
                            [](char c) { return c == '"' || static_cast<unsigned char>(c) < ' '; });
  if (!plain || property.value.size() > kMaxKeyValue) {
    Fail(where + " must be one line of at most " + std::to_string(kMaxKeyValue) +
         " characters without a double quote");
  }
}

}  // namespace

std::string GroupsTooDeep() {
  return "group layers are nested more than " + std::to_string(kMaxGroupDepth) + " deep";
}

// real is filled as well, so code that takes any number, such as ReadPlace, need not tell the two
// kinds apart.
TiledValue TiledValue::Whole(std::uint64_t number) {
  TiledValue value;
  value.kind = Kind::kWhole;
  value.whole = number;
  value.real = static_cast<double>(number);
  value.shown = std::to_string(number);
  return value;
}

TiledValue TiledValue::Real(double number, std::string shown) {
  TiledValue value;
  value.kind = Kind::kReal;
  value.real = number;
  value.shown = std::move(shown);
  return value;
}

// text is the bare string for comparing, shown the form for reports, with its quotes.
TiledValue TiledValue::Other(std::string text, std::string shown) {
  TiledValue value;
  value.kind = Kind::kOther;
  value.text = std::move(text);
  value.shown = std::move(shown);
  return value;
}

std::string TiledObject::Where() const {
  return "object " + Quoted(name) + " at x " + x.shown + ", y " + y.shown;
}

void TiledLayer::AddGid(bool isGid, std::uint64_t gid, const std::string& shown) {
  // gids and count stay equal until the first bad entry and differ ever after, so nothing more is
  // stored and firstBad keeps the first. Entries 5, "x", 7 leave gids {5} and a count of 3.
  bool allGids = gids.size() == count;
  ++count;
  if (!allGids) return;
  if (isGid && gid <= UINT32_MAX) {
    gids.push_back(static_cast<std::uint32_t>(gid));
  } else {
    firstBad = shown;
  }
}

// The file name's ending decides, in any case of letters. Failing that, a text whose first
// character after blanks is '<' is TMX; all else, an empty text too, goes to the JSON reader,
// which reports what is wrong.
TiledFormat TiledFormatOf(const std::string& name, std::string_view text) {
  std::string lower = name;
  // tolower is undefined for negative values, so each character is passed as unsigned.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto endsWith = [&lower](std::string_view end) {
    return lower.size() >= end.size() &&
           lower.compare(lower.size() - end.size(), end.size(), end) == 0;
  };
  if (endsWith(".tmx")) return TiledFormat::kTmx;
  if (endsWith(".json")) return TiledFormat::kJson;
  std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<' ? TiledFormat::kTmx
                                                               : TiledFormat::kJson;
}

TiledImport CheckTiledMap(const TiledMap& map, const std::string& name, bool places) {
  return TiledChecks(name, places).Check(map);
}

TiledImport ImportTiledMap(std::string_view text, const std::string& name, bool places) {
  TiledMap map = TiledFormatOf(name, text) == TiledFormat::kTmx ? ReadTmxMap(text, name)
                                                                : ReadJsonMap(text, name);
  return CheckTiledMap(map, name, places);
}

namespace {

constexpr int kPackedColumns = 18;           // slots to a row of the packed picture
constexpr int kPackedSlots = kMaxCellValue;  // cell values 1..255 are tiles 0..254
// Rounded up: (255 + 17) / 18 is 15 rows, while 14 would hold only 252 slots.
constexpr int kPackedRows = (kPackedSlots + kPackedColumns - 1) / kPackedColumns;

// The picture a packed slot shows: a tile picture, or an animation's first frame.
const Image* SlotPicture(const TileMap& map, int slot) {
  // Slots below kSheetSlots are tile pictures, the others animations. An animation without frames,
  // or whose first frame is not a tile picture, gives null, and its slot stays transparent.
  if (slot < kSheetSlots) return map.TileImages[slot].get();
  const std::vector<AnimFrame>& frames = map.Anims[slot].frames;
  if (frames.empty() || frames[0].tile >= kSheetSlots) return nullptr;
  return map.TileImages[frames[0].tile].get();
}

// Copies the picture into its slot of the packed picture, 6-bit colours widened.
void DrawSlot(TiledExport& out, const Image& image, int slot, const Palette& palette) {
  // Slot 20 stands in column 2 of row 1, as a row has 18 slots.
  int left = slot % kPackedColumns * kTileSize, top = slot / kPackedColumns * kTileSize;
  // A picture larger than a tile is cropped; a smaller one leaves the rest of its slot
  // transparent.
  for (int y = 0; y < std::min<int>(image.height, kTileSize); ++y) {
    for (int x = 0; x < std::min<int>(image.width, kTileSize); ++x) {
      std::uint8_t index = image.pixels()[y * image.width + x];
      std::uint8_t* pixel = &out.rgba[(std::size_t(top + y) * out.imageWidth + left + x) * 4];
      for (int c = 0; c < 3; ++c) pixel[c] = EightBitColour(palette[index * 3 + c]);
      // Colour 0 is the transparent one, so its pixels get alpha 0.
      pixel[3] = index == 0 ? 0 : 255;
    }
  }
}

// The object of a place, its further keys as properties.
TiledObject PlaceObject(const MapPlace& place) {
  TiledObject object;
  object.name =
      place.kind == PlaceKind::kActor ? place.name : std::string(PlaceObjectName(place.kind));
  object.x = TiledValue::Real(place.x, std::to_string(place.x));
  object.y = TiledValue::Real(place.y, std::to_string(place.y));
  for (const PlaceKey& key : place.keys) {
    object.properties.push_back({key.key, key.value, IsNumberKey(key.key)});
  }
  return object;
}

// Layer by layer, each cell value v as Tiled's tile number v (firstgid 1),
// and after a layer the places on it.
void AddLayers(TiledMap& tiled, const TileMap& map, const std::vector<MapPlace>& places) {
  std::size_t size = std::size_t{map.Width} * map.Height;
  for (int layer = 0; layer < map.Layers; ++layer) {
    TiledLayer& tiles = tiled.layers.emplace_back();
    tiles.name = "layer " + std::to_string(layer);
    tiles.width = TiledValue::Whole(map.Width);
    tiles.height = TiledValue::Whole(map.Height);
    tiles.hasData = true;
    // Cells hold layer after layer, so a layer begins at its number times the cells of one layer.
    auto first = map.Cells.begin() + static_cast<std::ptrdiff_t>(layer * size);
    // Value 0 stays gid 0, the empty cell, and any other v comes back from CellValue as v - 1 + 1
    // = v.
    tiles.gids.assign(first, first + static_cast<std::ptrdiff_t>(size));
    // Has to be set by hand, because AddGid, which otherwise keeps the count, is not used here.
    tiles.count = size;
    TiledLayer objects;
    objects.objects = true;
    objects.name = "places on layer " + std::to_string(layer);
    for (const MapPlace& place : places) {
      // A place on a layer that the map lacks matches no turn of the loop and is left out of the
      // export.
      if (place.layer == layer) objects.objectList.push_back(PlaceObject(place));
    }
    // Placed right after its tile layer, because ReadObjects puts objects on the last tile layer
    // before them; in another order an import would move them to another layer. This push may move
    // the list's elements, so the reference tiles must not be used after it.
    if (!objects.objectList.empty()) tiled.layers.push_back(std::move(objects));
  }
}

}  // namespace

TiledExport ExportTiledMap(const TileMap& map, const Palette& palette, const std::string& imageName,
                           const std::vector<MapPlace>& places, TiledFormat format) {
  TiledExport out;
  out.imageWidth = kPackedColumns * kTileSize;
  out.imageHeight = kPackedRows * kTileSize;
  // Zeros are transparent pixels, so a slot without a picture needs no drawing.
  out.rgba.assign(std::size_t(out.imageWidth) * out.imageHeight * 4, 0);
  // Slot s is tile s of the set and so cell value s + 1.
  for (int slot = 0; slot < kPackedSlots; ++slot) {
    if (const Image* image = SlotPicture(map, slot)) DrawSlot(out, *image, slot, palette);
  }
  TiledMap tiled;
  tiled.orientation = TiledValue::Other("orthogonal", "\"orthogonal\"");
  tiled.width = TiledValue::Whole(map.Width);
  tiled.height = TiledValue::Whole(map.Height);
  TiledTileSet& tiles = tiled.tileSets.emplace_back();
  // With a first gid of 1, a cell's value and its gid are the same number, which AddLayers relies
  // on.
  tiles.firstGid = TiledValue::Whole(1);
  tiles.image = imageName;
  tiles.imageWidth = out.imageWidth;
  tiles.imageHeight = out.imageHeight;
  tiles.columns = kPackedColumns;
  tiles.tileCount = kPackedSlots;
  AddLayers(tiled, map, places);
  out.text = format == TiledFormat::kTmx ? WriteTmxMap(tiled) : WriteJsonMap(tiled);
  return out;
}
