// Reading and writing maps of the Tiled editor as TMX, through tinyxml2.
#include "tools/maptool_tmx.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/fatal.h"
#include "common/gamefiles.h"

namespace {

using tinyxml2::XMLElement;

constexpr std::uint64_t kMaxGid = 0xFFFFFFFFu;
constexpr std::size_t kMaxDigits = 19;  // a whole number of more may not fit 64 bits

// What is wrong with a text that tinyxml2 cannot read, in words.
const char* XmlFault(tinyxml2::XMLError error) {
  // The words come after "line N: " in Read's message when a line is known, so "here" means that
  // line. Errors without a case of their own fall to the general wording.
  switch (error) {
    case tinyxml2::XML_ERROR_EMPTY_DOCUMENT: return "it holds no element";
    case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT:
      return "the element begun here is closed by another one's end tag";
    case tinyxml2::XML_ERROR_PARSING_ELEMENT: return "an element is damaged or not closed";
    case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE: return "an attribute is damaged";
    case tinyxml2::XML_ERROR_PARSING_TEXT: return "a text is damaged";
    case tinyxml2::XML_ERROR_PARSING_CDATA: return "a CDATA section is damaged";
    case tinyxml2::XML_ERROR_PARSING_COMMENT: return "a comment is damaged";
    case tinyxml2::XML_ERROR_PARSING_DECLARATION: return "a declaration is damaged";
    case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED: return "its elements are nested too deep";
    default: return "it is damaged";
  }
}

// A whole number written in digits only, as Tiled writes one.
bool ParseWhole(std::string_view text, std::uint64_t& number) {
  // Nineteen digits give at most 9999999999999999999, below 2^64, so the sum in the loop cannot
  // overflow. Leading zeros count towards the limit, and signs, points and blanks are refused.
  if (text.empty() || text.size() > kMaxDigits) return false;
  number = 0;
  for (char c : text) {
    // On failure number may hold the digits read so far, as 12 for "12x", so callers must go by
    // the result alone.
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// The attribute's value for the checks; missing when the element has none.
TiledValue ValueOf(const XMLElement& element, const char* name) {
  const char* text = element.Attribute(name);
  if (!text) return {};
  std::uint64_t whole = 0;
  // Whole numbers are tried first because a double holds them exactly only up to 2^53. "32"
  // becomes kWhole, while "-16", "16.5" and a number of 20 digits go on to strtod and become
  // kReal.
  if (ParseWhole(text, whole)) return TiledValue::Whole(whole);
  char* end = nullptr;
  double real = std::strtod(text, &end);
  // For an empty text strtod stops at once on the closing null, which looks like a full read,
  // hence the first test. The last test turns "inf", "nan" and overflows such as "1e999" into
  // texts instead of numbers.
  if (*text != '\0' && *end == '\0' && std::isfinite(real)) {
    return TiledValue::Real(real, Excerpt(text));
  }
  return TiledValue::Other(text, Excerpt("\"" + std::string(text) + "\""));
}

std::string TextOf(const XMLElement& element, const char* name) {
  // A missing attribute and an empty one give the same result; where the difference matters, as
  // with a layer's encoding, the caller asks for the attribute itself.
  const char* text = element.Attribute(name);
  return text ? text : "";
}

// A place given by the object when it has no such attribute lies at 0.
TiledValue PlaceValue(const XMLElement& element, const char* name) {
  return element.Attribute(name) ? ValueOf(element, name) : TiledValue::Whole(0);
}

// The CSV text's numbers, blanks and line ends around them passed over.
void ReadCsv(std::string_view text, TiledLayer& layer) {
  // A blank text holds no entries; without this return the loop would count one empty, bad entry.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
  for (std::size_t start = 0;;) {
    // With no comma left find gives npos, the largest size, so the minimum is the end of the text
    // and marks the last entry.
    std::size_t comma = std::min(text.find(',', start), text.size());
    std::string_view entry = text.substr(start, comma - start);
    std::size_t first = entry.find_first_not_of(" \t\r\n");
    // An entry of blanks only must be caught first, since substr throws when it starts at npos.
    entry = first == std::string_view::npos
                ? std::string_view()
                : entry.substr(first, entry.find_last_not_of(" \t\r\n") - first + 1);
    std::uint64_t gid = 0;
    bool isGid = ParseWhole(entry, gid) && gid <= kMaxGid;
    // Empty entries count too: "1,2," gives 1, 2 and a third, empty one that is quoted as "". This
    // keeps the entry count true to the commas in the file.
    layer.AddGid(isGid, gid, isGid ? "" : entry.empty() ? "\"\"" : Excerpt(entry));
    if (comma == text.size()) return;
    start = comma + 1;
  }
}

// Serves for one Read, which moves the finished map out. The name is held by reference and must
// outlive the reader.
class TmxReader {
 public:
  explicit TmxReader(const std::string& name) : name_(name) {}

  TiledMap Read(std::string_view text);

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw FatalError(name_ + ": " + what); }

  void ReadLayers(const XMLElement& parent, int depth);
  void ReadTileLayer(const XMLElement& element);
  void ReadObjectLayer(const XMLElement& element);
  static TiledObject ReadObject(const XMLElement& element);

  const std::string& name_;
  TiledMap map_;
};

TiledMap TmxReader::Read(std::string_view text) {
  tinyxml2::XMLDocument document;
  // The length is passed along because a string_view need not end in a null. The document owns the
  // elements, so all that is kept must be copied into map_ before Read returns.
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    std::string line =
        document.ErrorLineNum() > 0 ? "line " + std::to_string(document.ErrorLineNum()) + ": " : "";
    Fail("not an XML file: " + line + XmlFault(document.ErrorID()));
  }
  const XMLElement* map = document.RootElement();
  // RootElement is null when the text has no element, so that is tested before the name is
  // compared.
  if (!map || std::strcmp(map->Name(), "map") != 0) {
    Fail("not a Tiled map: the file holds no <map> element");
  }
  map_.orientation = ValueOf(*map, "orientation");
  map_.infinite = TextOf(*map, "infinite") == "1";
  map_.width = ValueOf(*map, "width");
  map_.height = ValueOf(*map, "height");
  for (const XMLElement* tileset = map->FirstChildElement("tileset"); tileset;
       tileset = tileset->NextSiblingElement("tileset")) {
    // A tile set without a firstgid still gets its entry, with a missing value, so the number of
    // tile sets stays that of the file.
    map_.tileSets.emplace_back().firstGid = ValueOf(*tileset, "firstgid");
  }
  ReadLayers(*map, 0);
  return std::move(map_);
}

// The layers in file order; a group's layers stand where the group stands.
void TmxReader::ReadLayers(const XMLElement& parent, int depth) {
  // The map's own layers are at depth 0 and those of the 64th nested group at depth 64. A 65th
  // group sets the fault, even when it is empty.
  if (depth > kMaxGroupDepth) {
    map_.fault = GroupsTooDeep();  // reported by the checks in its turn
    return;
  }
  for (const XMLElement* child = parent.FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    std::string_view kind = child->Name();
    // Other elements, such as image layers and the tile sets already read, match none of these
    // names and are passed over.
    if (kind == "layer") ReadTileLayer(*child);
    if (kind == "objectgroup") ReadObjectLayer(*child);
    if (kind == "group") ReadLayers(*child, depth + 1);
    // A fault set in a nested call ends the loop at each level on the way up, so no layer from
    // behind the fault joins those read before it.
    if (!map_.fault.empty()) return;
  }
}

void TmxReader::ReadTileLayer(const XMLElement& element) {
  TiledLayer& layer = map_.layers.emplace_back();
  layer.name = TextOf(element, "name");
  layer.width = ValueOf(element, "width");
  layer.height = ValueOf(element, "height");
  const XMLElement* data = element.FirstChildElement("data");
  layer.hasData = data != nullptr;
  // The layer stays in the list without data, keeping its place in the order, and hasData tells
  // the checks.
  if (!data) return;
  // GetText gives null when the data is empty or begins with an element such as <tile>.
  const char* text = data->GetText();
  std::string_view body = text ? text : "";
  layer.compression = TextOf(*data, "compression");
  layer.chunks = data->FirstChildElement("chunk") != nullptr;
  if (data->Attribute("encoding")) {
    // An encoding of another name is kept for the checks with no numbers read. Data in <tile>
    // elements never gets here and keeps the default "csv", a plain list of numbers.
    layer.encoding = TextOf(*data, "encoding");
    if (layer.encoding == "csv") ReadCsv(body, layer);
    if (layer.encoding == "base64") layer.base64 = body;
    return;
  }
  // No encoding: one <tile> element a cell, its gid 0 when it has none.
  for (const XMLElement* tile = data->FirstChildElement("tile"); tile;
       tile = tile->NextSiblingElement("tile")) {
    TiledValue gid = tile->Attribute("gid") ? ValueOf(*tile, "gid") : TiledValue::Whole(0);
    // A gid such as "-1" or "1.5" is a number but not a whole one, so it is counted as an entry
    // that is no tile number.
    bool isGid = gid.kind == TiledValue::Kind::kWhole && gid.whole <= kMaxGid;
    layer.AddGid(isGid, gid.whole, gid.shown);
  }
}

void TmxReader::ReadObjectLayer(const XMLElement& element) {
  TiledLayer& layer = map_.layers.emplace_back();
  layer.objects = true;
  layer.name = TextOf(element, "name");
  for (const XMLElement* object = element.FirstChildElement("object"); object;
       object = object->NextSiblingElement("object")) {
    layer.objectList.push_back(ReadObject(*object));
  }
}

TiledObject TmxReader::ReadObject(const XMLElement& element) {
  TiledObject object;
  object.name = TextOf(element, "name");
  object.x = PlaceValue(element, "x");
  object.y = PlaceValue(element, "y");
  for (const char* shape : {"point", "ellipse", "polygon", "polyline", "text"}) {
    if (element.FirstChildElement(shape)) {
      // Of these names only "ellipse" begins with a vowel, so testing for 'e' picks the article:
      // "an ellipse", "a point".
      object.shape = std::string(*shape == 'e' ? "an " : "a ") + shape;
    }
  }
  // Comes after the loop so that a tile object is named as one whatever child elements it has.
  if (element.Attribute("gid")) object.shape = "a tile";
  const XMLElement* properties = element.FirstChildElement("properties");
  for (const XMLElement* property = properties ? properties->FirstChildElement("property")
                                               : nullptr;
       property; property = property->NextSiblingElement("property")) {
    // A text of more than one line is the element's text, not its value.
    const char* value = property->Attribute("value");
    // Only an absent attribute falls back to the element's text; an empty value stays empty.
    if (!value) value = property->GetText();
    object.properties.push_back(
        {TextOf(*property, "name"), value ? value : "", TextOf(*property, "type") == "int"});
  }
  return object;
}

// The layer's numbers as Tiled writes CSV: a row a line, commas after all
// but the last number.
std::string CsvText(const TiledLayer& layer) {
  std::string text = "\n";
  // The width must be at least 1 when there are numbers, as the remainder below divides by it.
  // Width 2 with 1, 2, 3, 4 gives the lines "1,2," and "3,4".
  std::size_t width = static_cast<std::size_t>(layer.width.whole);
  for (std::size_t i = 0; i < layer.gids.size(); ++i) {
    text += std::to_string(layer.gids[i]);
    if (i + 1 < layer.gids.size()) text += (i + 1) % width == 0 ? ",\n" : ",";
  }
  return text + "\n";
}

void WriteTileSet(tinyxml2::XMLPrinter& out, const TiledTileSet& tiles) {
  // The printer adds attributes to the element just opened, so those of the tile set must all be
  // pushed before the image element is opened.
  out.OpenElement("tileset");
  out.PushAttribute("firstgid", static_cast<int64_t>(tiles.firstGid.whole));
  out.PushAttribute("name", tiles.name.c_str());
  out.PushAttribute("tilewidth", kTileSize);
  out.PushAttribute("tileheight", kTileSize);
  out.PushAttribute("tilecount", tiles.tileCount);
  out.PushAttribute("columns", tiles.columns);
  out.OpenElement("image");
  out.PushAttribute("source", tiles.image.c_str());
  out.PushAttribute("width", tiles.imageWidth);
  out.PushAttribute("height", tiles.imageHeight);
  out.CloseElement();
  out.CloseElement();
}

void WriteTileLayer(tinyxml2::XMLPrinter& out, const TiledLayer& layer, int id) {
  out.OpenElement("layer");
  out.PushAttribute("id", id);
  out.PushAttribute("name", layer.name.c_str());
  out.PushAttribute("width", static_cast<int64_t>(layer.width.whole));
  out.PushAttribute("height", static_cast<int64_t>(layer.height.whole));
  out.OpenElement("data");
  out.PushAttribute("encoding", "csv");
  out.PushText(CsvText(layer).c_str());
  // The compact form puts the end tag straight after the text, with no line end or indentation of
  // the printer's own added to the data.
  out.CloseElement(true);
  out.CloseElement();
}

void WriteObject(tinyxml2::XMLPrinter& out, const TiledObject& object, int id) {
  out.OpenElement("object");
  out.PushAttribute("id", id);
  out.PushAttribute("name", object.name.c_str());
  // The real member holds the number for both kWhole and kReal, so either kind can be written.
  // Halves round away from zero: 15.5 becomes 16.
  out.PushAttribute("x", static_cast<int64_t>(std::lround(object.x.real)));
  out.PushAttribute("y", static_cast<int64_t>(std::lround(object.y.real)));
  out.PushAttribute("width", kTileSize);
  out.PushAttribute("height", kTileSize);
  if (!object.properties.empty()) {
    out.OpenElement("properties");
    for (const TiledProperty& property : object.properties) {
      out.OpenElement("property");
      out.PushAttribute("name", property.name.c_str());
      // ReadObject knows a number by this type, so it must be spelled the same in both places.
      if (property.number) out.PushAttribute("type", "int");
      out.PushAttribute("value", property.value.c_str());
      out.CloseElement();
    }
    out.CloseElement();
  }
  out.CloseElement();
}

void WriteObjectLayer(tinyxml2::XMLPrinter& out, const TiledLayer& layer, int id, int& objectId) {
  out.OpenElement("objectgroup");
  out.PushAttribute("id", id);
  out.PushAttribute("name", layer.name.c_str());
  // The counter belongs to the caller and runs on through all object layers, which keeps object
  // ids unique in the whole map.
  for (const TiledObject& object : layer.objectList) WriteObject(out, object, objectId++);
  out.CloseElement();
}

}  // namespace

TiledMap ReadTmxMap(std::string_view xml, const std::string& name) {
  return TmxReader(name).Read(xml);
}

std::string WriteTmxMap(const TiledMap& map) {
  int objects = 0;
  // Counted ahead because nextobjectid is an attribute of the map element and must be written
  // before any object is.
  for (const TiledLayer& layer : map.layers) objects += static_cast<int>(layer.objectList.size());
  tinyxml2::XMLPrinter out;
  // Writes the XML declaration without a byte order mark before it.
  out.PushHeader(false, true);
  out.OpenElement("map");
  out.PushAttribute("version", "1.8");
  out.PushAttribute("orientation", "orthogonal");
  out.PushAttribute("renderorder", "right-down");
  out.PushAttribute("width", static_cast<int64_t>(map.width.whole));
  out.PushAttribute("height", static_cast<int64_t>(map.height.whole));
  out.PushAttribute("tilewidth", map.tileSize);
  out.PushAttribute("tileheight", map.tileSize);
  out.PushAttribute("infinite", 0);
  // Ids start at 1, so the next free one is the count plus 1: two tile layers and one object layer
  // of three objects give 4 here and 4 for the objects.
  out.PushAttribute("nextlayerid", static_cast<int>(map.layers.size()) + 1);
  out.PushAttribute("nextobjectid", objects + 1);
  for (const TiledTileSet& tiles : map.tileSets) WriteTileSet(out, tiles);
  // Tile and object layers draw their ids from one series, in file order.
  int layerId = 1, objectId = 1;
  for (const TiledLayer& layer : map.layers) {
    if (layer.objects) {
      WriteObjectLayer(out, layer, layerId++, objectId);
    } else {
      WriteTileLayer(out, layer, layerId++);
    }
  }
  out.CloseElement();
  // CStr points into the printer's own buffer; the returned string copies it before the printer is
  // destroyed.
  return out.CStr();
}
