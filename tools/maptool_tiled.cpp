// Reading and writing maps of the Tiled editor as JSON.
#include "tools/maptool_tiled.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "deffile/texthelp.h"

namespace {

using Json = nlohmann::json;

// The largest gid a cell may hold, all 32 bits set. A greater number is recorded as no tile
// number; narrowed to 32 bits, 4294967296 would become 0 and read as an empty cell.
constexpr std::uint64_t kMaxGid = 0xFFFFFFFFu;

// Walks the parsed JSON from the map down to the objects and fills map_ as it goes. Fail throws at
// once, for a text that holds no JSON object; StopAt only ends the walk, and its message is kept
// in map_.fault beside all that was read before it. A reader serves one map, since Read moves map_
// out.
class JsonReader {
 public:
  explicit JsonReader(const std::string& name) : name_(name) {}

  TiledMap Read(std::string_view text);

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw FatalError(name_ + ": " + what); }
  // A fault of the structure: reading stops, and the checks report it in its turn.
  struct Stop {
    std::string what;
  };
  [[noreturn]] static void StopAt(const std::string& what) { throw Stop{what}; }

  const Json& Member(const Json& object, const char* key, const std::string& owner) const;
  void ReadMap(const Json& map);
  void ReadTileSets(const Json& map);
  void ReadLayers(const Json& layers, int depth);
  void ReadTileLayer(const Json& layer);
  static void ReadTileData(const Json& json, TiledLayer& layer);
  void ReadObjectLayer(const Json& layer);
  TiledObject ReadObject(const Json& object) const;

  // Held by reference, so the string must outlive the reader; ReadJsonMap uses the reader within
  // one expression.
  const std::string& name_;
  TiledMap map_;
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
  // A stack of these stands in for the call stack, so the depth of nesting costs heap memory only.
  struct Open {
    const Json* container;
    Json::const_iterator next;
  };
  std::vector<Open> open;  // the arrays and objects begun, innermost last
  std::string text;
  const Json* item = &value;
  // Each turn writes one value or bracket. For [1,[2]] the turns write "[", "1,", "[", "2]" and
  // "]", and the last finds the stack empty. When the size test ends the loop instead, the text is
  // already longer than kExcerptBytes.
  while (text.size() <= kExcerptBytes) {
    if (item && item->is_structured()) {
      text += item->is_array() ? '[' : '{';
      open.push_back({item, item->cbegin()});
    } else if (item) {
      text += item->dump();
    }
    // Cleared so that a turn that comes after a closing bracket does not write the same value
    // again.
    item = nullptr;
    if (open.empty()) break;
    Open& top = open.back();
    if (top.next == top.container->cend()) {
      text += top.container->is_array() ? ']' : '}';
      open.pop_back();
      continue;
    }
    // next still points at the member about to be written, so it equals cbegin only for the first,
    // which takes no comma.
    if (top.next != top.container->cbegin()) text += ',';
    // The key goes through a JSON value of its own so that it comes out quoted and escaped.
    if (top.container->is_object()) text += Json(top.next.key()).dump() + ':';
    item = &*top.next++;
  }
  return Excerpt(text);
}

// A member's value for the checks; missing when the object has none.
TiledValue ValueOf(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end()) return {};
  const Json& value = *found;
  // The library keeps a whole number without a sign as unsigned. So 20 becomes Whole, while -3 and
  // 16.0 become Real and later fail where a whole number is required.
  if (value.is_number_unsigned()) return TiledValue::Whole(value.get<std::uint64_t>());
  if (value.is_number()) return TiledValue::Real(value.get<double>(), Shown(value));
  return TiledValue::Other(value.is_string() ? value.get<std::string>() : "", Shown(value));
}

TiledMap JsonReader::Read(std::string_view text) {
  Json map;
  try {
    map = Json::parse(text);
  } catch (const Json::exception& e) {  // bad syntax, or a number beyond a double
    Fail("not a JSON file: " + LibraryReport(e));
  }
  // The walk looks members up by key, so a valid JSON text such as a list must be refused here.
  if (!map.is_object()) Fail("not a Tiled map: the file holds no JSON object");
  try {
    ReadMap(map);
  } catch (const Json::exception& e) {  // a member of another JSON type than Tiled writes
    // What was read so far stays in map_, so the checks can report an earlier mistake in the file
    // before this one. A layer whose name is a number ends up here, for instance.
    map_.fault = "not a Tiled map: " + LibraryReport(e);
  } catch (const Stop& stop) {
    map_.fault = stop.what;
  }
  // A member is not moved out by a plain return; without the move the whole map would be copied.
  return std::move(map_);
}

// The reference points into the parsed JSON, which Read keeps alive for the whole walk.
const Json& JsonReader::Member(const Json& object, const char* key,
                               const std::string& owner) const {
  auto found = object.find(key);
  if (found == object.end()) StopAt(owner + " has no \"" + key + "\"");
  return *found;
}

void JsonReader::ReadMap(const Json& map) {
  map_.orientation = ValueOf(map, "orientation");
  auto infinite = map.find("infinite");
  // Only the JSON value true counts: a missing member, 1 or "true" leaves the map finite.
  map_.infinite = infinite != map.end() && *infinite == true;
  map_.width = ValueOf(map, "width");
  map_.height = ValueOf(map, "height");
  // Set before and cleared after the tile sets. A fault thrown between skips the clearing, so the
  // flag tells the checks that the tile set list is incomplete.
  map_.faultInTileSets = true;
  ReadTileSets(map);
  map_.faultInTileSets = false;
  ReadLayers(Member(map, "layers", "the map"), 0);
}

void JsonReader::ReadTileSets(const Json& map) {
  auto tilesets = map.find("tilesets");
  // No list is no fault here. The map then has no tile sets, and CellValue refuses the first cell
  // that is not empty.
  if (tilesets == map.end()) return;
  if (!tilesets->is_array()) StopAt("\"tilesets\" is not a list");
  for (const Json& tileset : *tilesets) {
    if (!tileset.is_object()) StopAt("a tile set is not a JSON object");
    map_.tileSets.emplace_back().firstGid = ValueOf(tileset, "firstgid");
  }
}

// The layers in file order; a group's layers stand where the group stands.
void JsonReader::ReadLayers(const Json& layers, int depth) {
  if (!layers.is_array()) StopAt("\"layers\" is not a list");
  // Bounds the recursion. The map's own list has depth 0, so groups nested exactly kMaxGroupDepth
  // deep still pass.
  if (depth > kMaxGroupDepth) StopAt(GroupsTooDeep());
  for (const Json& layer : layers) {
    if (!layer.is_object()) StopAt("a layer is not a JSON object");
    auto type = layer.find("type");
    // A layer without a type, or of a type not named below, is passed over without a report.
    if (type == layer.end()) continue;
    if (*type == "tilelayer") ReadTileLayer(layer);
    if (*type == "objectgroup") ReadObjectLayer(layer);
    if (*type == "group") ReadLayers(Member(layer, "layers", "a group layer"), depth + 1);
  }
}

// A layer is added once it is read whole: a fault met in it stops the
// reading before it.
void JsonReader::ReadTileLayer(const Json& json) {
  TiledLayer layer;
  layer.name = json.value("name", std::string());
  // A layer that names no encoding has its data as a plain list of numbers, which the checks know
  // as "csv".
  layer.encoding = json.value("encoding", std::string("csv"));
  layer.compression = json.value("compression", std::string());
  layer.chunks = json.contains("chunks");
  layer.width = ValueOf(json, "width");
  layer.height = ValueOf(json, "height");
  ReadTileData(json, layer);
  map_.layers.push_back(std::move(layer));
}

// Wrong data is noted in hasData and dataFits and not reported here, so that CheckTileLayer can
// first judge the layer's encoding and size.
void JsonReader::ReadTileData(const Json& json, TiledLayer& layer) {
  auto data = json.find("data");
  layer.hasData = data != json.end();
  if (!layer.hasData) return;
  if (layer.encoding == "base64") {
    layer.dataFits = data->is_string();
    if (layer.dataFits) layer.base64 = data->get<std::string>();
    return;
  }
  layer.dataFits = data->is_array();
  if (!layer.dataFits) return;
  for (const Json& gid : *data) {
    // The type is tested before the number is fetched, so -1, 2.5 and "7" all count as bad. Bad
    // entries are passed on too, because AddGid counts every entry.
    bool isGid = gid.is_number_unsigned() && gid.get<std::uint64_t>() <= kMaxGid;
    layer.AddGid(isGid, isGid ? gid.get<std::uint64_t>() : 0, isGid ? "" : Shown(gid));
  }
}

void JsonReader::ReadObjectLayer(const Json& json) {
  TiledLayer layer;
  layer.objects = true;
  layer.name = json.value("name", std::string());
  auto objects = json.find("objects");
  if (objects != json.end()) {
    if (!objects->is_array()) StopAt("\"objects\" is not a list");
    for (const Json& object : *objects) {
      if (!object.is_object()) StopAt("an object is not a JSON object");
      layer.objectList.push_back(ReadObject(object));
    }
  }
  map_.layers.push_back(std::move(layer));
}

// A property's value as text: a whole number in digits, a text as it is,
// anything else as a report quotes it.
std::string PropertyText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Covers numbers with and without a sign; a fraction or true falls through to Shown.
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  return Shown(value);
}

TiledObject JsonReader::ReadObject(const Json& json) const {
  TiledObject object;
  object.name = json.value("name", std::string());
  object.x = ValueOf(json, "x");
  object.y = ValueOf(json, "y");
  for (const char* shape : {"point", "ellipse"}) {
    // These two are flags that may also be false, while the shapes below count by their mere
    // presence. A plain rectangle leaves shape empty, which ReadPlace requires.
    if (json.value(shape, false)) object.shape = std::string(*shape == 'e' ? "an " : "a ") + shape;
  }
  for (const char* shape : {"polygon", "polyline", "text"}) {
    if (json.contains(shape)) object.shape = std::string("a ") + shape;
  }
  // Tested last, so it overrides a shape found above.
  if (json.contains("gid")) object.shape = "a tile";
  auto properties = json.find("properties");
  if (properties == json.end()) return object;
  if (!properties->is_array()) StopAt("\"properties\" is not a list");
  for (const Json& property : *properties) {
    if (!property.is_object()) StopAt("a property is not a JSON object");
    object.properties.push_back({property.value("name", std::string()),
                                 PropertyText(Member(property, "value", "a property")),
                                 property.value("type", std::string()) == "int"});
  }
  return object;
}

}  // namespace

TiledMap ReadJsonMap(std::string_view json, const std::string& name) {
  return JsonReader(name).Read(json);
}

namespace {

Json TileSet(const TiledTileSet& tiles) {
  // The library turns a braced list of pairs that each begin with a string into an object, here
  // and in the functions below.
  return {{"firstgid", tiles.firstGid.whole},
          {"name", tiles.name},
          {"image", tiles.image},
          {"imagewidth", tiles.imageWidth},
          {"imageheight", tiles.imageHeight},
          {"margin", 0},
          {"spacing", 0},
          {"columns", tiles.columns},
          {"tilecount", tiles.tileCount},
          {"tilewidth", kTileSize},
          {"tileheight", kTileSize}};
}

Json TileLayer(const TiledLayer& layer, int id) {
  // The size is taken from whole, so the layer's width and height must be made with
  // TiledValue::Whole, as AddLayers does.
  return {{"id", id},
          {"name", layer.name},
          {"type", "tilelayer"},
          {"x", 0},
          {"y", 0},
          {"width", layer.width.whole},
          {"height", layer.height.whole},
          {"opacity", 1},
          {"visible", true},
          {"data", layer.gids}};
}

Json Property(const TiledProperty& property) {
  std::int32_t number = 0;
  Json value = property.value;
  // With number set, the text "16" goes out as 16 without quotes; a text that TryStrToInt refuses
  // is written as it is.
  if (property.number && TryStrToInt(property.value, number)) value = number;
  return {{"name", property.name}, {"type", property.number ? "int" : "string"}, {"value", value}};
}

// objectId is shared by all object layers of the map, so ids stay unique across them.
Json ObjectLayer(const TiledLayer& layer, int id, int& objectId) {
  Json objects = Json::array();
  for (const TiledObject& object : layer.objectList) {
    Json properties = Json::array();
    for (const TiledProperty& property : object.properties)
      properties.push_back(Property(property));
    // The position comes from real, which both Whole and Real fill in. Each object is written as a
    // rectangle of one tile.
    Json json = {{"id", objectId++},
                 {"name", object.name},
                 {"type", ""},
                 {"x", std::lround(object.x.real)},
                 {"y", std::lround(object.y.real)},
                 {"width", kTileSize},
                 {"height", kTileSize},
                 {"rotation", 0},
                 {"visible", true}};
    if (!properties.empty()) json["properties"] = properties;
    objects.push_back(json);
  }
  return {
      {"id", id}, {"name", layer.name}, {"type", "objectgroup"}, {"draworder", "index"}, {"x", 0},
      {"y", 0},   {"opacity", 1},       {"visible", true},       {"objects", objects}};
}

}  // namespace

std::string WriteJsonMap(const TiledMap& map) {
  Json layers = Json::array();
  // Both counts start at 1 and end one past the last id given, which is what "nextlayerid" and
  // "nextobjectid" need: three layers get 1, 2 and 3, and 4 is next.
  int layerId = 1, objectId = 1;
  for (const TiledLayer& layer : map.layers) {
    layers.push_back(layer.objects ? ObjectLayer(layer, layerId, objectId)
                                   : TileLayer(layer, layerId));
    ++layerId;
  }
  Json tilesets = Json::array();
  for (const TiledTileSet& tiles : map.tileSets) tilesets.push_back(TileSet(tiles));
  Json json = {{"type", "map"},
               {"version", "1.8"},
               {"orientation", "orthogonal"},
               {"renderorder", "right-down"},
               {"infinite", false},
               {"compressionlevel", -1},
               {"width", map.width.whole},
               {"height", map.height.whole},
               {"tilewidth", map.tileSize},
               {"tileheight", map.tileSize},
               {"nextlayerid", layerId},
               {"nextobjectid", objectId},
               {"tilesets", tilesets},
               {"layers", layers}};
  // The dump is a single line. The library throws on strings that are not UTF-8, so names and
  // property values must be valid UTF-8.
  return json.dump() + "\n";
}
