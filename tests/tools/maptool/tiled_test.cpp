// Maps saved by Tiled: tile numbers become cell values, and what the
// engine cannot show is refused with the layer and cell.
#include <gtest/gtest.h>

#include "tests/tools/maptool/maptool_fixture.h"
#include "tools/maptool_tiled.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The fixture with one piece of its text replaced.
std::string Village(const std::string& from = "", const std::string& to = "") {
  std::string text = FixtureText("village.json");
  if (from.empty()) return text;
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(TiledImport, TileLayersBecomeLayersAndGidsCellValues) {
  TiledImport import = ImportTiledMap(Village(), "v.json");
  EXPECT_EQ(import.grid.width, 4);
  EXPECT_EQ(import.grid.height, 3);
  EXPECT_EQ(import.grid.layers, 2);  // the object layer between them is passed over
  EXPECT_EQ(import.layerNames, (std::vector<std::string>{"Ground", "Trees"}));
  EXPECT_EQ(import.grid.cells, (Bytes{1, 1, 1, 1, 1, 2, 3,  1, 1, 1, 1, 198,  //
                                      0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0}));
}

TEST(TiledImport, GidsCountFromTheFirstGidOfTheirTileSet) {
  // Cells of the second tile set only: its first tile is value 1.
  const char* text =
      "{\"width\":3,\"height\":1,\"tilesets\":[{\"firstgid\":40},{\"firstgid\":1}],"
      "\"layers\":[{\"type\":\"imagelayer\"},"
      "{\"type\":\"tilelayer\",\"width\":3,\"height\":1,\"data\":[40,0,294]}]}";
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
  const FaultCase cases[] = {
      {"1, 2, 3, 1,", "1, 2, 2147483651, 1,", flipped},  // horizontal flip
      {"1, 2, 3, 1,", "1, 2, 1073741827, 1,", flipped},  // vertical flip
      {"1, 2, 3, 1,", "1, 2, 536870915, 1,", flipped},   // diagonal flip
      {"1, 2, 3, 1,", "1, 2, 268435459, 1,", flipped},   // hexagonal rotation
      {"\"type\":\"tilelayer\",", "\"type\":\"tilelayer\", \"encoding\":\"base64\",",
       "v.json: layer \"Ground\": its data is base64-encoded; choose the tile layer format"
       " \"CSV\" in Tiled's map properties"},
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
  std::string deep = "{\"width\":1,\"height\":1,\"layers\":";
  for (int level = 0; level < 1000; ++level) deep += "[{\"type\":\"group\",\"layers\":";
  deep += "[]";
  for (int level = 0; level < 1000; ++level) deep += "}]";
  EXPECT_EQ(FaultOf([&] { ImportTiledMap(deep + "}", "e.json"); }),
            "e.json: group layers are nested more than 64 deep");
  EXPECT_EQ(FaultOf([] { ImportTiledMap("[1]", "e.json"); }),
            "e.json: not a Tiled map: the file holds no JSON object");
}

}  // namespace
