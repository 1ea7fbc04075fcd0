// Maps saved by Tiled, as JSON and as TMX: tile numbers become cell values,
// what the engine cannot show is refused with the layer and cell in the same
// words for both formats, and object layers give places.
#include <gtest/gtest.h>
#include <zlib.h>

#include "common/fatal.h"
#include "tests/tools/maptool/maptool_fixture.h"
#include "tools/maptool_tiledmap.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A fixture with one piece of its text replaced.
std::string Edited(const std::string& fixture, const std::string& from, const std::string& to) {
  std::string text = FixtureText(fixture);
  // Searching for an empty piece would match at position 0 and put the new text in front, so an
  // empty piece means the fixture as it stands.
  if (from.empty()) return text;
  // Only the first match is replaced, so a piece that occurs in several layers must carry enough
  // of its surroundings to hit the right one. A piece that is not found fails the test but does
  // not stop it: the caller goes on with the unchanged text.
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string Village(const std::string& from = "", const std::string& to = "") {
  return Edited("village.json", from, to);
}

// village.tmx is village.json as Tiled writes it in TMX.
std::string VillageTmx(const std::string& from = "", const std::string& to = "") {
  return Edited("village.tmx", from, to);
}

// The data element of the Ground layer, character for character as village.tmx has it. It is a
// search key for Edited, so a line break changed in the fixture must be changed here too.
const char* const kGroundCsv = "<data encoding=\"csv\">\n1,1,1,1,\n1,2,3,1,\n1,1,1,198\n</data>";

std::string Base64(const Bytes& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t bits = std::uint32_t{bytes[i]} << 16;
    if (i + 1 < bytes.size()) bits |= std::uint32_t{bytes[i + 1]} << 8;
    if (i + 2 < bytes.size()) bits |= bytes[i + 2];
    for (std::size_t digit = 0; digit < 4; ++digit) {
      // With n bytes left in the group, digits 0 to n carry data and the rest are padding. The
      // single byte 1 gives bits 0x010000: digit 0 is 0, 'A', digit 1 is 16, 'Q', and then i +
      // digit passes the size, so the text is "AQ==".
      text += i + digit <= bytes.size() ? kDigits[(bits >> (18 - 6 * digit)) & 63] : '=';
    }
  }
  return text;
}

// The tile numbers as base64 data holds them: 32 bits each, little-endian.
Bytes GidBytes(const std::vector<std::uint32_t>& gids) {
  Bytes bytes;
  for (std::uint32_t gid : gids) {
    // The lowest byte goes first and the cast drops the higher bits: 198 becomes C6 00 00 00,
    // whatever the byte order of the machine.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(gid >> shift));
  }
  return bytes;
}

// The bytes compressed as zlib writes them, or with a gzip header.
Bytes Compressed(const Bytes& bytes, bool gzip) {
  z_stream stream{};
  // 15 is the largest window, with a zlib header and trailer; adding 16 to it, 31, asks zlib for a
  // gzip header and trailer around the same kind of deflate data.
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // One deflate call has to finish the stream, so the buffer must hold the worst case.
  // deflateBound needs the initialised stream to tell it, and 32 bytes are added on top.
  Bytes packed(deflateBound(&stream, bytes.size()) + 32);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// The numbers of kGroundCsv, row by row for a map 4 wide and 3 high; the 198 is at x 3, y 2.
const std::vector<std::uint32_t> kGround = {1, 1, 1, 1, 1, 2, 3, 1, 1, 1, 1, 198};

// The Ground layer's data as base64 of the bytes, with the compression named.
std::string Base64Ground(const Bytes& bytes, const std::string& compression) {
  std::string attribute = compression.empty() ? "" : " compression=\"" + compression + "\"";
  return VillageTmx(kGroundCsv, "<data encoding=\"base64\"" + attribute + ">\n   " + Base64(bytes) +
                                    "\n  </data>");
}

TEST(TiledImport, TileLayersBecomeLayersAndGidsCellValues) {
  TiledImport import = ImportTiledMap(Village(), "v.json");
  EXPECT_EQ(import.grid.width, 4);
  EXPECT_EQ(import.grid.height, 3);
  EXPECT_EQ(import.grid.layers, 2);  // the object layer between them is passed over
  EXPECT_EQ(import.layerNames, (std::vector<std::string>{"Ground", "Trees"}));
  // Cells lie layer after layer, each row by row, so the 11 of Trees is at 1 * 12 + 1 * 4 + 2 =
  // 18. With a firstgid of 1, value and tile number are equal.
  EXPECT_EQ(import.grid.cells, (Bytes{1, 1, 1, 1, 1, 2, 3,  1, 1, 1, 1, 198,  //
                                      0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0}));
}

TEST(TiledImport, GidsCountFromTheFirstGidOfTheirTileSet) {
  // Cells of the second tile set only: its first tile is value 1.
  const char* text =
      "{\"width\":3,\"height\":1,\"tilesets\":[{\"firstgid\":40},{\"firstgid\":1}],"
      "\"layers\":[{\"type\":\"imagelayer\"},"
      "{\"type\":\"tilelayer\",\"width\":3,\"height\":1,\"data\":[40,0,294]}]}";
  // The value is the tile number less the firstgid plus 1, and 0 stays the empty cell: 294 gives
  // 294 - 40 + 1 = 255, the highest value a cell can have. The sets are listed with the higher
  // firstgid first, so a set must be picked by number, not by its place in the list.
  TiledImport import = ImportTiledMap(text, "t.json");
  EXPECT_EQ(import.grid.layers, 1);
  EXPECT_EQ(import.grid.cells, (Bytes{1, 0, 255}));
}

TEST(TiledImport, GroupLayersAreFlattenedInOrder) {
  std::string text =
      Village("        {\n         \"draworder\"",
              "        {\"type\":\"group\",\"name\":\"g\",\"layers\":[{\"type\":\"tilelayer\","
              "\"name\":\"Inner\",\"width\":4,\"height\":3,\"data\":[0,0,0,0,0,0,0,0,0,0,0,5]}]},\n"
              "        {\n         \"draworder\"");
  TiledImport import = ImportTiledMap(text, "v.json");
  // The group gives no layer of its own; its child takes the group's place, so Inner becomes layer
  // 1 and Trees moves up to 2.
  EXPECT_EQ(import.layerNames, (std::vector<std::string>{"Ground", "Inner", "Trees"}));
  EXPECT_EQ(import.grid.at(3, 2, 1), 5);
}

struct FaultCase {
  const char* from;
  const char* to;
  const char* report;
};

TEST(TiledImport, RefusesWhatTheEngineCannotShow) {
  const char* flipped =
      "v.json: layer \"Ground\", cell x 2, y 1: the tile is flipped or rotated,"
      " which the engine cannot draw";
  // Tiled keeps flips and rotation in the top four bits of a tile number. The four flipped cases
  // are tile 3 with one of them set: 2^31 + 3, 2^30 + 3, 2^29 + 3 and 2^28 + 3. Tiles of a set
  // count from 0 and cell values from 1, which is why tile 255 needs the value 256, one more than
  // a cell's byte holds.
  const FaultCase cases[] = {
      {"1, 2, 3, 1,", "1, 2, 2147483651, 1,", flipped},  // horizontal flip
      {"1, 2, 3, 1,", "1, 2, 1073741827, 1,", flipped},  // vertical flip
      {"1, 2, 3, 1,", "1, 2, 536870915, 1,", flipped},   // diagonal flip
      {"1, 2, 3, 1,", "1, 2, 268435459, 1,", flipped},   // hexagonal rotation
      {"\"type\":\"tilelayer\",",
       "\"type\":\"tilelayer\", \"encoding\":\"base64\", \"compression\":\"zstd\",",
       "v.json: layer \"Ground\": its data is zstd-compressed; choose the tile layer format"
       " \"CSV\" or \"Base64 (zlib compressed)\" in Tiled's map properties"},
      {"1, 1, 1, 198]", "1, 1, 1, 256]",
       "v.json: layer \"Ground\", cell x 3, y 2: tile 255 of the tile set gives the cell"
       " value 256, above 255"},
      {"0, 0, 11, 0,", "0, 0, 11, -1,",
       "v.json: layer \"Trees\", cell x 3, y 1: -1 is not a tile number"},
      {"0, 0, 11, 0,", "0, 0, 11, 0.5,",
       "v.json: layer \"Trees\", cell x 3, y 1: 0.5 is not a tile number"},
      {"\"firstgid\":1,", "\"firstgid\":2,",
       "v.json: layer \"Ground\", cell x 0, y 0: tile number 1 is in no tile set"},
      {"\"firstgid\":1,", "\"firstgid\":198}, {\"firstgid\":1,",
       "v.json: layer \"Ground\", cell x 3, y 2: a tile of a second tile set; the engine draws a"
       " map from one tile set"},
      {"1, 1, 1, 198]", "1, 1, 1]",
       "v.json: layer \"Ground\": \"data\" must be a list of 12 tile numbers"},
      {"\"orthogonal\"", "\"isometric\"",
       "v.json: the map is \"isometric\", only \"orthogonal\" maps can be imported"},
      {"\"infinite\":false", "\"infinite\":true",
       "v.json: the map is infinite; switch off \"Infinite\" in Tiled's map properties to give it a"
       " size"},
      {"\"width\":4\n}", "\"width\":0\n}",
       "v.json: the map: \"width\" must be a whole number 1..65535, not 0"},
      {"\"width\":4\n}", "\"width\":{\"a\":[1,{}],\"b\":\"x\"}\n}",
       "v.json: the map: \"width\" must be a whole number 1..65535, not "
       "{\"a\":[1,{}],\"b\":\"x\"}"},
      {"\"name\":\"Ground\"", "\"name\":7",
       "v.json: not a Tiled map: type must be string, but is number"},
      {"\"height\":3,\n \"infinite\"", "\"height\":3,, \"infinite\"",
       "v.json: not a JSON file: parse error at line 2, column 13: syntax error while parsing"
       " object key - unexpected ','; expected string literal"},
  };
  for (const FaultCase& c : cases) {
    EXPECT_EQ(FaultOf([&] { ImportTiledMap(Village(c.from, c.to), "v.json"); }), c.report) << c.to;
  }
  EXPECT_EQ(FaultOf([] { ImportTiledMap("{\"width\":1,\"height\":1,\"layers\":[]}", "e.json"); }),
            "e.json: the map has no tile layer");
  // A thousand groups, each the only child of the one before. The importer must stop at its limit
  // with a report and not follow them all the way down.
  std::string deep = "{\"width\":1,\"height\":1,\"layers\":";
  for (int level = 0; level < 1000; ++level) deep += "[{\"type\":\"group\",\"layers\":";
  deep += "[]";
  for (int level = 0; level < 1000; ++level) deep += "}]";
  EXPECT_EQ(FaultOf([&] { ImportTiledMap(deep + "}", "e.json"); }),
            "e.json: group layers are nested more than 64 deep");
  // A value nested far deeper than any map is quoted by its start alone.
  constexpr std::size_t kNesting = 100000;
  // The value starts at its first bracket, so the excerpt is nothing but '[' and the dots mark the
  // cut. The nested object in the cases above is short enough to be quoted whole.
  std::string nested =
      "{\"width\":" + std::string(kNesting, '[') + std::string(kNesting, ']') + "}";
  EXPECT_EQ(FaultOf([&] { ImportTiledMap(nested, "e.json"); }),
            "e.json: the map: \"width\" must be a whole number 1..65535, not " +
                std::string(kExcerptBytes, '[') + "...");
  EXPECT_EQ(FaultOf([] { ImportTiledMap("[1]", "e.json"); }),
            "e.json: not a Tiled map: the file holds no JSON object");
}

TEST(TiledImport, TmxGivesTheCellsJsonGivesInEveryLayerFormat) {
  TiledImport json = ImportTiledMap(Village(), "v.json");
  // The base64 texts replace Ground alone, so Trees is still read as csv beside it; the last text
  // replaces Trees. There the seventh element has the 11, index 6, which is x 2, y 1 in rows of
  // four, and a gid of "0" is as empty as none.
  std::vector<std::string> texts = {
      VillageTmx(),
      Base64Ground(GidBytes(kGround), ""),
      Base64Ground(Compressed(GidBytes(kGround), false), "zlib"),
      Base64Ground(Compressed(GidBytes(kGround), true), "gzip"),
      // No encoding: a <tile> element a cell, one without a gid empty.
      VillageTmx("<data encoding=\"csv\">\n0,0,0,0,\n0,0,11,0,\n0,0,0,0\n</data>",
                 "<data><tile/><tile/><tile/><tile/><tile/><tile/><tile gid=\"11\"/><tile/>"
                 "<tile/><tile/><tile/><tile gid=\"0\"/></data>"),
  };
  for (const std::string& text : texts) {
    TiledImport tmx = ImportTiledMap(text, "v.tmx");
    EXPECT_EQ(tmx.grid.cells, json.grid.cells) << text;
    EXPECT_EQ(tmx.layerNames, json.layerNames);
  }
  // A name of neither kind is read as what its text starts with.
  EXPECT_EQ(ImportTiledMap(VillageTmx(), "v.xml").grid.cells, json.grid.cells);
  EXPECT_EQ(ImportTiledMap(Village(), "v.txt").grid.cells, json.grid.cells);
}

TEST(TiledImport, TmxFaultsAreReportedInTheWordsOfJsonFaults) {
  const char* flipped =
      "v.tmx: layer \"Ground\", cell x 2, y 1: the tile is flipped or rotated,"
      " which the engine cannot draw";
  Bytes ground = GidBytes(kGround);
  Bytes zlib = Compressed(ground, false);
  Bytes longer = ground;
  longer.insert(longer.end(), {1, 0, 0, 0});
  Bytes damaged = zlib;
  // Every bit of the middle byte is turned over. It lies behind the two-byte zlib header, so the
  // stream still begins like zlib and the damage shows only when it is unpacked or its checksum
  // compared.
  damaged[damaged.size() / 2] ^= 0xFF;
  // The first of each pair is a whole file, not an edit, since some are tiny maps of their own.
  // The longer data has 13 numbers, 52 bytes and not 48: plain, it is a wrong count of numbers;
  // compressed, it gets the report of damaged data. The last Base64Ground case holds zlib bytes
  // under the name zstd, so the refusal goes by the name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {VillageTmx("1,2,3,1,", "1,2,2147483651,1,"), flipped},
      {VillageTmx("1,1,1,198", "1,1,1,256"),
       "v.tmx: layer \"Ground\", cell x 3, y 2: tile 255 of the tile set gives the cell value 256,"
       " above 255"},
      {VillageTmx("0,0,11,0,", "0,0,11,-1,"),
       "v.tmx: layer \"Trees\", cell x 3, y 1: -1 is not a tile number"},
      {VillageTmx("0,0,11,0,", "0,0,11,,"),
       "v.tmx: layer \"Trees\", cell x 3, y 1: \"\" is not a tile number"},
      {VillageTmx("firstgid=\"1\"", "firstgid=\"2\""),
       "v.tmx: layer \"Ground\", cell x 0, y 0: tile number 1 is in no tile set"},
      {VillageTmx("1,1,1,198", "1,1,1"),
       "v.tmx: layer \"Ground\": \"data\" must be a list of 12 tile numbers"},
      {Base64Ground(longer, ""),
       "v.tmx: layer \"Ground\": \"data\" must be a list of 12 tile numbers"},
      {Base64Ground(Compressed(longer, false), "zlib"),
       "v.tmx: layer \"Ground\": its zlib-compressed data is damaged or too long"},
      {Base64Ground(damaged, "zlib"),
       "v.tmx: layer \"Ground\": its zlib-compressed data is damaged or too long"},
      {VillageTmx(kGroundCsv, "<data encoding=\"base64\">AQAA*AEAAAA=</data>"),
       "v.tmx: layer \"Ground\": its data is not base64 text"},
      {Base64Ground(zlib, "zstd"),
       "v.tmx: layer \"Ground\": its data is zstd-compressed; choose the tile layer format"
       " \"CSV\" or \"Base64 (zlib compressed)\" in Tiled's map properties"},
      {VillageTmx(kGroundCsv, "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\"/></data>"),
       "v.tmx: layer \"Ground\": the layer is stored in chunks (an infinite map)"},
      {VillageTmx(kGroundCsv, ""), "v.tmx: layer \"Ground\" has no \"data\""},
      {VillageTmx("name=\"Ground\" width=\"4\"", "name=\"Ground\" width=\"5\""),
       "v.tmx: layer \"Ground\": the layer is not as large as the map"},
      {VillageTmx("\"orthogonal\"", "\"isometric\""),
       "v.tmx: the map is \"isometric\", only \"orthogonal\" maps can be imported"},
      {VillageTmx("infinite=\"0\"", "infinite=\"1\""),
       "v.tmx: the map is infinite; switch off \"Infinite\" in Tiled's map properties to give it a"
       " size"},
      {VillageTmx("width=\"4\" height=\"3\" tilewidth", "width=\"0\" height=\"3\" tilewidth"),
       "v.tmx: the map: \"width\" must be a whole number 1..65535, not 0"},
      {VillageTmx("width=\"4\" height=\"3\" tilewidth", "width=\"four\" height=\"3\" tilewidth"),
       "v.tmx: the map: \"width\" must be a whole number 1..65535, not \"four\""},
      {VillageTmx("width=\"4\" height=\"3\" tilewidth", "height=\"3\" tilewidth"),
       "v.tmx: the map has no \"width\""},
      {"<map width=\"1\" height=\"1\"><objectgroup/></map>", "v.tmx: the map has no tile layer"},
      {"<tileset/>", "v.tmx: not a Tiled map: the file holds no <map> element"},
  };
  for (const auto& [text, report] : cases) {
    // A structured binding cannot be captured by name before C++20; the initialiser makes a
    // reference to it.
    EXPECT_EQ(FaultOf([&text = text] { ImportTiledMap(text, "v.tmx"); }), report) << text;
  }
  auto nested = [](int levels) {
    std::string text = "<map width=\"1\" height=\"1\">";
    for (int level = 0; level < levels; ++level) text += "<group>";
    for (int level = 0; level < levels; ++level) text += "</group>";
    return text + "</map>";
  };
  // 70 levels are past the limit of 64 for groups but few enough for the XML reader, so the report
  // is the same as for JSON.
  EXPECT_EQ(FaultOf([&] { ImportTiledMap(nested(70), "e.tmx"); }),
            "e.tmx: group layers are nested more than 64 deep");
  // At 1000 levels the XML reader gives up before the groups are looked at, so the fault is one of
  // the XML and names a line.
  EXPECT_EQ(FaultOf([&] { ImportTiledMap(nested(1000), "e.tmx"); }),
            "e.tmx: not an XML file: line 1: its elements are nested too deep");
}

// Text that is no XML is one line naming the file, the line and the fault
// in words, not the XML library's own report.
TEST(TiledImport, BadXmlIsOneLineWithTheFileAndLine) {
  // For a wrong end tag the line is that of the element's start, not of the tag. An empty file has
  // no line to name. The JSON text shows that the ending .tmx settles the format: it is read as
  // XML though it starts with a brace.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {VillageTmx("</layer>\n <objectgroup", "</data>\n <objectgroup"),
       "v.tmx: not an XML file: line 6: the element begun here is closed by another one's end"
       " tag"},
      {VillageTmx().substr(0, 400),
       "v.tmx: not an XML file: line 5: an element is damaged or not closed"},
      {VillageTmx("name=\"Trees\"", "name=Trees"),
       "v.tmx: not an XML file: line 14: an attribute is damaged"},
      {"", "v.tmx: not an XML file: it holds no element"},
      {"{\"width\":1}", "v.tmx: not an XML file: line 1: a text is damaged"},
  };
  for (const auto& [text, report] : cases) {
    std::string fault = FaultOf([&text = text] { ImportTiledMap(text, "v.tmx"); });
    EXPECT_EQ(fault, report) << text;
    EXPECT_EQ(fault.find('\n'), std::string::npos);
  }
}

TEST(TiledImport, ObjectsBecomePlacesOnTheLastTileLayerBeforeThem) {
  // The third argument defaults to off, so a caller who wants cells alone gets no places even from
  // a map with objects.
  EXPECT_TRUE(ImportTiledMap(FixtureText("places.tmx"), "p.tmx").places.empty())
      << "places only when asked for";
  TiledImport import = ImportTiledMap(FixtureText("places.tmx"), "p.tmx", true);
  // Exits and spots leave the name empty, as "exit" and "spot" only choose the kind, and their
  // properties become the keys, numbers as text. Friend stands at 159.6, 112.3 in the file and
  // comes out at 160, 112. The layer counts from 0 among the tile layers alone.
  const std::vector<MapPlace> expected = {
      {PlaceKind::kExit,
       "",
       304,
       176,
       1,
       {{"Map", "HOUSE.DEF"}, {"ToLayer", "1"}, {"ToX", "32"}, {"ToY", "48"}}},
      {PlaceKind::kSpot, "", 0, 16, 0, {}},
      {PlaceKind::kSpot, "", 64, 32, 1, {{"Name", "Sign"}, {"Script", "SIGN.TLK"}}},
      {PlaceKind::kActor, "Friend", 160, 112, 1, {}},  // rounded to whole pixels
      {PlaceKind::kActor, "Player", 48, 96, 1, {}},
  };
  EXPECT_EQ(import.places, expected);

  // The same objects in JSON.
  const char* json =
      "{\"width\":4,\"height\":3,\"tilesets\":[{\"firstgid\":1}],\"layers\":["
      "{\"type\":\"tilelayer\",\"width\":4,\"height\":3,\"data\":[0,0,0,0,0,0,0,0,0,0,0,0]},"
      "{\"type\":\"tilelayer\",\"width\":4,\"height\":3,\"data\":[0,0,0,0,0,0,0,0,0,0,0,0]},"
      "{\"type\":\"objectgroup\",\"objects\":["
      "{\"name\":\"Friend\",\"x\":159.6,\"y\":112.3,\"width\":16,\"height\":16},"
      "{\"name\":\"exit\",\"x\":304,\"y\":176,\"properties\":["
      "{\"name\":\"Map\",\"type\":\"string\",\"value\":\"HOUSE.DEF\"},"
      "{\"name\":\"ToLayer\",\"type\":\"int\",\"value\":1},"
      "{\"name\":\"ToX\",\"type\":\"int\",\"value\":32},"
      "{\"name\":\"ToY\",\"type\":\"int\",\"value\":48}]}]}]}";
  // Both objects follow two tile layers, so they are on layer 1. The JSON lists Friend before the
  // exit, yet the exit comes first in the result, so places do not keep the order of the file.
  TiledImport fromJson = ImportTiledMap(json, "p.json", true);
  EXPECT_EQ(fromJson.places, (std::vector<MapPlace>{expected[0], expected[3]}));
}

TEST(TiledImport, ObjectsThatAreNoPlaceAreRefused) {
  const std::string friendLine =
      "<object id=\"1\" name=\"Friend\" x=\"159.6\" y=\"112.3\" width=\"16\" height=\"16\"/>";
  const std::string friendOpen = "<object id=\"1\" name=\"Friend\" x=\"159.6\" y=\"112.3\">";
  const char* signName = "<property name=\"Name\" value=\"Sign\"/>";
  // The place is quoted as the file has it, before rounding, so the object can be found by its
  // numbers in the map.
  const char* friendAt = "p.tmx: object \"Friend\" at x 159.6, y 112.3";
  const char* notRectangle = ", not a rectangle, which exits, spots and actors are";
  struct Case {
    std::string from, to, report;
  };
  // 256 is one above the highest layer that ToLayer takes. In the last case the quotes are written
  // as XML entities and are refused as the characters they stand for, so the check comes after the
  // XML is read.
  const std::vector<Case> cases = {
      {friendLine, "<object id=\"1\" x=\"159.6\" y=\"112.3\"/>",
       "p.tmx: object \"\" at x 159.6, y 112.3 has no name; name it \"exit\", \"spot\" or after"
       " an actor"},
      {friendLine, friendOpen + "<ellipse/></object>",
       std::string(friendAt) + " is an ellipse" + notRectangle},
      {friendLine, friendOpen + "<point/></object>",
       std::string(friendAt) + " is a point" + notRectangle},
      {friendLine, "<object id=\"1\" name=\"Friend\" gid=\"3\" x=\"159.6\" y=\"112.3\"/>",
       std::string(friendAt) + " is a tile" + notRectangle},
      {friendLine, "<object id=\"1\" name=\"Friend\" x=\"left\" y=\"112.3\"/>",
       "p.tmx: object \"Friend\" at x \"left\", y 112.3: its place must be numbers, not \"left\","
       " 112.3"},
      {friendLine,
       friendOpen + "<properties><property name=\"Script\" value=\"F.TLK\"/></properties></object>",
       std::string(friendAt) +
           ": an actor takes only its place from Tiled; set \"Script\" in the map definition"},
      {"<property name=\"Map\" value=\"HOUSE.DEF\"/>", "<property name=\"Mapp\" value=\"H\"/>",
       "p.tmx: object \"exit\" at x 304, y 176: the property \"Mapp\" is none of Map, ToX, ToY,"
       " ToLayer"},
      {signName, "<property name=\"X\" value=\"3\"/>",
       "p.tmx: object \"spot\" at x 64, y 32: the property \"X\" is none of Name, Script (its place"
       " is where it stands in Tiled)"},
      {"value=\"32\"", "value=\"far\"",
       "p.tmx: object \"exit\" at x 304, y 176: the property \"ToX\" must be a whole number, not"
       " \"far\""},
      {"type=\"int\" value=\"1\"", "type=\"int\" value=\"256\"",
       "p.tmx: object \"exit\" at x 304, y 176: the property \"ToLayer\" must be a whole number"
       " 0..255, not \"256\""},
      {signName, "<property name=\"Name\" value=\"a &quot;sign&quot;\"/>",
       "p.tmx: object \"spot\" at x 64, y 32: the property \"Name\" must be one line of at most 126"
       " characters without a double quote"},
  };
  for (const Case& c : cases) {
    std::string text = Edited("places.tmx", c.from, c.to);
    EXPECT_EQ(FaultOf([&] { ImportTiledMap(text, "p.tmx", true); }), c.report) << c.to;
    // The same text must import when places are not asked for: FaultOf gives an empty string when
    // nothing is refused, so objects with another meaning do not get in the way of the cells.
    EXPECT_EQ(FaultOf([&] { ImportTiledMap(text, "p.tmx"); }), "") << "not asked for: " << c.to;
  }
}

}  // namespace
