// maptool end to end: the built program is run on fixture files, its
// output files, standard output, reports and exit status compared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "tests/run_command.h"
#include "tests/temp_folder.h"
#include "tests/tools/maptool/maptool_fixture.h"
#include "tools/maptool_source.h"
#include "video/pcx.h"
#include "video/pngio.h"
#include "world/cells.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  std::string output;  // standard output
  std::string errors;  // standard error
  int status = -1;
};

// Each test runs on a fixture object of its own and so with its own TempFolder. Within a test the
// folder is shared by the runs, and a later run overwrites the earlier output of the same name.
class MapTool : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }

  ToolRun Run(const std::string& arguments) const {
    // The shell splits the arguments, so a path with a blank would fall apart. Standard error goes
    // to a file in the test's folder to keep it apart from the output that RunCommand gives back.
    std::string command =
        std::string(BUILD_ROOT) + "/tools/maptool " + arguments + " 2>" + Path("stderr.txt");
    CommandRun done = RunCommand(command);
    ToolRun run{done.output, "", done.status};
    run.errors = FileText(Path("stderr.txt"));
    return run;
  }

  TempFolder dir_{"maptool_test"};
};

TEST_F(MapTool, BuildAndTextGiveTheSourceBackByteForByte) {
  std::string source = FixturePath("canonical.txt");
  ToolRun build = Run("build " + source + " " + Path("MAP1.MAP"));
  ASSERT_EQ(build.status, 0) << build.errors;
  std::string cells = FileText(Path("MAP1.MAP"));
  // One byte a cell: 6 wide, 4 high and 3 layers make 72. The test stops here on another size, as
  // the indexes below would miss their cells or run past the end.
  ASSERT_EQ(cells.size(), 6u * 4 * 3);
  // A cell is at layer * 24 + row * 6 + column: 9 here, 34 on the next line, and the last of the
  // 72 is index 71.
  EXPECT_EQ(cells[6 + 3], '\xc8');       // layer 0, row 1, column 3: '~' is 200
  EXPECT_EQ(cells[24 + 6 + 4], '\xff');  // layer 1, row 1, column 4
  EXPECT_EQ(cells.back(), '\x0c');       // layer 2, last cell: '#' is 12

  const char* note = "maptool: note: layer 1 holds values without a key, written as csv\n";
  ToolRun text = Run("text " + Path("MAP1.MAP") + " 6 4 3 --keys " + source);
  EXPECT_EQ(text.status, 0) << text.errors;
  EXPECT_EQ(text.output, FixtureText("canonical.txt"));
  EXPECT_EQ(text.errors, note);
  ToolRun fromDef =
      Run("text " + Path("MAP1.MAP") + " --def " + FixturePath("MAP1.DEF") + " --keys " + source);
  EXPECT_EQ(fromDef.status, 0) << fromDef.errors;
  EXPECT_EQ(fromDef.output, text.output);

  // And the cells through the csv text and back.
  ToolRun csv = Run("text " + Path("MAP1.MAP") + " 6 4 3");
  EXPECT_EQ(csv.status, 0) << csv.errors;
  // Without keys the layers come out as numbers. Building from that text must give the first cell
  // file again, so the csv form loses nothing either.
  WriteFile(Path("csv.txt"), csv.output);
  EXPECT_EQ(Run("build " + Path("csv.txt") + " " + Path("again.MAP")).status, 0);
  EXPECT_EQ(FileText(Path("again.MAP")), cells);
}

TEST_F(MapTool, TheEngineReadsEveryCellWhereTheSourceHasIt) {
  ASSERT_EQ(Run("build " + FixturePath("canonical.txt") + " " + Path("MAP1.MAP")).status, 0);
  // The expected cells are parsed from the source text in this process, while the file comes from
  // the built program. If the tool wrote cells in another order than the engine reads them, they
  // would change places here.
  MapGrid grid = ParseMapSource(FixtureText("canonical.txt"), "canonical.txt").grid;
  TileMap map;
  // The engine's map is filled in by hand: sizes, file name and zeroed cells of the full number.
  // ReadCellFile then loads the file into it. The casts narrow to the engine's fields, which a map
  // of 6 x 4 x 3 fits.
  map.Width = static_cast<std::uint16_t>(grid.width);
  map.Height = static_cast<std::uint16_t>(grid.height);
  map.Layers = static_cast<std::uint8_t>(grid.layers);
  map.Cells.assign(grid.cells.size(), 0);
  map.MapFileName = Path("MAP1.MAP");
  ReadCellFile(map);
  for (int layer = 0; layer < grid.layers; ++layer) {
    for (int y = 0; y < grid.height; ++y) {
      for (int x = 0; x < grid.width; ++x) {
        EXPECT_EQ(GetCell(map, x, y, layer), grid.at(x, y, layer)) << x << "," << y << "," << layer;
      }
    }
  }
}

TEST_F(MapTool, AFaultIsReportedAndNothingIsWritten) {
  WriteFile(Path("bad.txt"), "map 3 2 1\nkey . 0\nlayer 0\n...\n.x.\n");
  // The target exists already, so a tool that opened it for writing before it had read the whole
  // source would empty it.
  WriteFile(Path("OLD.MAP"), "old cells");
  ToolRun build = Run("build " + Path("bad.txt") + " " + Path("OLD.MAP"));
  EXPECT_EQ(build.status, 1);
  EXPECT_EQ(build.errors, "maptool: " + Path("bad.txt") +
                              ":5: unknown character 'x' at column 2 (no key line for it above)\n");
  EXPECT_EQ(FileText(Path("OLD.MAP")), "old cells");
  // The three are bad.txt, OLD.MAP and the stderr.txt of Run; a half-written file left beside the
  // target would be a fourth.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3);

  // "old cells" is 9 bytes and 3 x 2 x 1 is 6, so a file is refused for being too long as well,
  // not just for being too short.
  ToolRun size = Run("text " + Path("OLD.MAP") + " 3 2 1");
  EXPECT_EQ(size.status, 1);
  EXPECT_EQ(size.errors,
            "maptool: " + Path("OLD.MAP") + " holds 9 bytes, a map of 3 x 2 x 1 cells needs 6\n");
  EXPECT_EQ(size.output, "");
}

TEST_F(MapTool, ImportsATiledMapAsTextOrAsCells) {
  std::string json = FixturePath("village.json");
  ToolRun text = Run("import-tiled " + json + " " + Path("village.txt"));
  ASSERT_EQ(text.status, 0) << text.errors;
  EXPECT_EQ(FileText(Path("village.txt")),
            "# Tiled map " + json +
                "\n# layer 0: Ground\n# layer 1: Trees\n"
                "map 4 3 2\n\nlayer 0 csv\n1,1,1,1\n1,2,3,1\n1,1,1,198\n"
                "\nlayer 1 csv\n0,0,0,0\n0,0,11,0\n0,0,0,0\n");
  // With --map the cells are written at once. Building the text from the first import must give
  // the same bytes, so both ways out agree.
  ToolRun cells = Run("import-tiled " + json + " --map " + Path("village.MAP"));
  ASSERT_EQ(cells.status, 0) << cells.errors;
  EXPECT_EQ(Run("build " + Path("village.txt") + " " + Path("built.MAP")).status, 0);
  EXPECT_EQ(FileText(Path("built.MAP")), FileText(Path("village.MAP")));

  std::string flipped = FixtureText("village.json");
  // The bracket is part of the search, to hit the last number of Ground, but it stays: only the 3
  // digits are replaced. 2147483649 is 2^31 + 1, tile 1 with the horizontal flip.
  flipped.replace(flipped.find("198]"), 3, "2147483649");
  WriteFile(Path("flipped.json"), flipped);
  ToolRun refused = Run("import-tiled " + Path("flipped.json") + " --map " + Path("f.MAP"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("layer \"Ground\", cell x 3, y 2: the tile is flipped"),
            std::string::npos)
      << refused.errors;
  EXPECT_FALSE(fs::exists(Path("f.MAP")));
}

TEST_F(MapTool, WrongCommandLinesShowTheUsage) {
  // Too few and too many words, an unknown command, an option the command does not take, one
  // without its value and one given twice. Status 2 is for a command line of the wrong shape, 1
  // for one that fails on what it names.
  const char* wrong[] = {"",
                         "draw a b",
                         "build only.txt",
                         "build a b c",
                         "text x.MAP 1 2",
                         "text x.MAP 1 2 3 --map y",
                         "text x.MAP --def",
                         "import-tiled a.json",
                         "build a b --keys k --keys k"};
  for (const char* arguments : wrong) {
    ToolRun run = Run(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.errors.find("usage: maptool build"), std::string::npos) << arguments;
  }
  ToolRun help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("maptool import-tiled MAP.tmx --map OUT.MAP [--objects MAP1.DEF]"),
            std::string::npos);
  // From here on the words are in order but a value is not, so the status is 1 and the report is
  // one line about that value, without the usage.
  ToolRun format = Run("export-tiled MAP1.DEF map.png");
  EXPECT_EQ(format.status, 1);
  EXPECT_EQ(format.errors,
            "maptool: map.png: a Tiled map is written as .tmx or .json; name it so\n");
  ToolRun size = Run("text x.MAP 0 2 1");
  EXPECT_EQ(size.status, 1);
  EXPECT_EQ(size.errors, "maptool: WIDTH must be 1..65535, not '0'\n");
}

}  // namespace

// export-tiled and import-tiled, through JSON and TMX, of the bundled
// game's map and the starter's: the same cell file and, with --objects, the
// same map definition byte for byte, a map with what Tiled needs to open it,
// and the tile set packed slot for slot, colour 0 clear.
TEST_F(MapTool, ExportToTiledAndImportGiveTheCellFileAndPlacesBack) {
  for (const char* game : {"data", "starter"}) {
    for (const char* format : {"json", "tmx"}) {
      SCOPED_TRACE(std::string(game) + " " + format);
      const fs::path from = fs::path(BUILD_ROOT) / "game" / game, out = dir_.path() / game / format;
      fs::create_directories(out);
      std::string map = (out / "map.").string() + format;
      ToolRun exported = Run("export-tiled " + (from / "MAP1.DEF").string() + " " + map);
      ASSERT_EQ(exported.status, 0) << exported.errors;
      EXPECT_EQ(exported.errors, "");
      // --objects rewrites the definition in place, so it works on a copy, and the game's own file
      // stays as the measure.
      fs::copy_file(from / "MAP1.DEF", out / "MAP1.DEF");
      ToolRun imported = Run("import-tiled " + map + " --map " + (out / "MAP1.MAP").string() +
                             " --objects " + (out / "MAP1.DEF").string());
      ASSERT_EQ(imported.status, 0) << imported.errors;
      EXPECT_EQ(FileText((out / "MAP1.MAP").string()), FileText((from / "MAP1.MAP").string()));
      // The copy held these places before the import, so this shows that objects not moved in
      // Tiled change no byte of the definition.
      EXPECT_EQ(FileText((out / "MAP1.DEF").string()), FileText((from / "MAP1.DEF").string()));
    }
  }
}

TEST_F(MapTool, AnExportedMapHoldsWhatTiledNeedsAndThePlaces) {
  for (const char* game : {"data", "starter"}) {
    SCOPED_TRACE(game);
    const fs::path from = fs::path(BUILD_ROOT) / "game" / game;
    ASSERT_EQ(Run("export-tiled " + (from / "MAP1.DEF").string() + " " + Path("map.json")).status,
              0);
    nlohmann::json map = nlohmann::json::parse(FileText(Path("map.json")));
    EXPECT_EQ(map["orientation"], "orthogonal");
    EXPECT_EQ(map["tilewidth"], 16);
    const nlohmann::json& tiles = map["tilesets"][0];
    EXPECT_EQ(tiles["image"], "map-tiles.png");
    EXPECT_EQ(tiles["firstgid"], 1);
    // 18 columns hold 255 tiles in 15 rows, the last with 255 - 14 * 18 = 3. A cell's byte has 255
    // values besides 0, the empty cell.
    EXPECT_EQ(tiles["columns"], 18);
    EXPECT_EQ(tiles["tilecount"], 255);
    EXPECT_EQ(tiles["margin"], 0);
    EXPECT_EQ(tiles["spacing"], 0);
    int tileLayer = 0;
    std::vector<std::string> placed;
    for (const nlohmann::json& layer : map["layers"]) {
      if (layer["type"] == "tilelayer") {
        EXPECT_EQ(layer["name"], "layer " + std::to_string(tileLayer++));
        continue;
      }
      // The counter went up after the tile layer's name was checked, so the tile layer just passed
      // is tileLayer - 1. The places of layer 0 must therefore follow "layer 0" and come before
      // "layer 1".
      EXPECT_EQ(layer["name"], "places on layer " + std::to_string(tileLayer - 1));
      for (const nlohmann::json& object : layer["objects"]) placed.push_back(object["name"]);
    }
    EXPECT_NE(std::find(placed.begin(), placed.end(), "Player"), placed.end());

    PngPicture png = ReadPng(Path("map-tiles.png"));
    EXPECT_EQ(png.width, tiles["imagewidth"]);
    EXPECT_EQ(png.height, tiles["imageheight"]);
    std::unique_ptr<Image> sheet;
    LoadPcx(sheet, (from / "TILES1.PCX").string());
    Palette palette{};
    LoadPalette(palette, (from / "TILES1.PCX").string());
    // Slot 19 of the sheet, at column 1 of row 1 from (14, 9) with 1-pixel
    // gaps, is at (16, 16) of the packed picture.
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Slot 19 is 1 * 18 + 1. A slot and its gap take 17 pixels, so it begins at x 14 + 17 =
        // 31, y 9 + 17 = 26 of the sheet. The sheet has one byte a pixel, a colour number, and the
        // picture has four, of which the first is red and the last alpha.
        std::uint8_t index = sheet->pixels()[(9 + 17 + y) * sheet->width + 14 + 17 + x];
        const std::uint8_t* rgba = &png.pixels[((16 + y) * png.width + 16 + x) * 4];
        ASSERT_EQ(rgba[3], index == 0 ? 0 : 255) << x << "," << y;
        if (index != 0) {
          // The palette has 6 bits a channel and the picture 8; the shift drops the two low bits,
          // so 63 matches 252 to 255. Red alone is compared.
          ASSERT_EQ(rgba[0] >> 2, palette[index * 3]) << x << "," << y;
        }
      }
    }
  }
  // The bundled game's door is an exit object with its keys as properties.
  nlohmann::json map = nlohmann::json::parse(FileText(Path("map.json")));
  // After the loop map.json is the starter's map, so the bundled game is exported again before its
  // door is looked for.
  ASSERT_EQ(
      Run("export-tiled " + std::string(BUILD_ROOT) + "/game/data/MAP1.DEF " + Path("map.json"))
          .status,
      0);
  map = nlohmann::json::parse(FileText(Path("map.json")));
  bool door = false;
  for (const nlohmann::json& layer : map["layers"]) {
    for (const nlohmann::json& object : layer.value("objects", nlohmann::json::array())) {
      if (object["name"] != "exit") continue;
      // Without this flag a map with no exit at all would pass, since the checks below would not
      // run.
      door = true;
      EXPECT_EQ(object["x"], 16 * 24);
      EXPECT_EQ(object["y"], 16 * 10);
      // Lists compare in order, so the properties must come as Map, ToX, ToY, ToLayer, and a
      // number written as a string would not match.
      EXPECT_EQ(
          object["properties"],
          nlohmann::json::parse("[{\"name\":\"Map\",\"type\":\"string\",\"value\":\"CELLAR.DEF\"},"
                                "{\"name\":\"ToX\",\"type\":\"int\",\"value\":160},"
                                "{\"name\":\"ToY\",\"type\":\"int\",\"value\":32},"
                                "{\"name\":\"ToLayer\",\"type\":\"int\",\"value\":1}]"));
    }
  }
  EXPECT_TRUE(door);
}

// A text with one piece replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Places moved and added in Tiled rewrite only the lines that change, and
// add blocks at the end of "#map"; an exit taken away in Tiled is taken out.
TEST_F(MapTool, ObjectsPlacedInTiledBecomeTheDefinitionsPlaces) {
  const fs::path starter = fs::path(BUILD_ROOT) / "game" / "starter";
  const std::string def = FileText((starter / "MAP1.DEF").string());
  WriteFile(Path("MAP1.DEF"), def);
  ASSERT_EQ(Run("export-tiled " + (starter / "MAP1.DEF").string() + " " + Path("map.tmx")).status,
            0);
  const std::string exported = FileText(Path("map.tmx"));
  // This exit has no ToY, so its block below has none either: a key missing in Tiled is not filled
  // in.
  const std::string exit =
      "<object id=\"7\" name=\"exit\" x=\"304\" y=\"176\" width=\"16\" height=\"16\">"
      "<properties><property name=\"Map\" value=\"HOUSE.DEF\"/>"
      "<property name=\"ToLayer\" type=\"int\" value=\"1\"/>"
      "<property name=\"ToX\" type=\"int\" value=\"32\"/></properties></object>";
  const std::string spot =
      "<object id=\"8\" name=\"spot\" x=\"64\" y=\"31.8\" width=\"16\" height=\"16\">"
      "<properties><property name=\"Script\" value=\"SIGN.TLK\"/></properties></object>";
  std::string moved = Replaced(exported, "name=\"Friend\" x=\"96\" y=\"112\"",
                               "name=\"Friend\" x=\"128\" y=\"112\"");
  // Both go at the end of the first object layer in the file, and their blocks below say Layer 1
  // because of where that layer stands. The spot's y of 31.8 becomes 32.
  moved = Replaced(moved, "</objectgroup>", exit + spot + "</objectgroup>");
  WriteFile(Path("moved.tmx"), moved);
  ToolRun run = Run("import-tiled " + Path("moved.tmx") + " --map " + Path("MAP1.MAP") +
                    " --objects " + Path("MAP1.DEF"));
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string blocks =
      "    #exit\n        X 304\n        Y 176\n        Layer 1\n        Map \"HOUSE.DEF\"\n"
      "        ToLayer 1\n        ToX 32\n    #end\n"
      "    #spot\n        X 64\n        Y 32\n        Layer 1\n        Script \"SIGN.TLK\"\n"
      "    #end\n";
  // The expected file is the old one with one line changed and the blocks put before the "#end"
  // that closes "#map", so comments, blanks and the other lines must stay as they were.
  std::string expected = Replaced(def, "        X 96\n", "        X 128\n");
  expected = Replaced(expected, "    CentreSmallMap 1\n#end\n",
                      "    CentreSmallMap 1\n" + blocks + "#end\n");
  EXPECT_EQ(FileText(Path("MAP1.DEF")), expected);

  // Without the spot the block goes, and an exit moved keeps its keys.
  WriteFile(Path("less.tmx"), Replaced(Replaced(moved, spot, ""), "x=\"304\"", "x=\"288\""));
  // This import starts from the definition that the first one wrote, so the exit is now a block to
  // be changed and not a new one. Its X line alone is rewritten.
  run = Run("import-tiled " + Path("less.tmx") + " --map " + Path("MAP1.MAP") + " --objects " +
            Path("MAP1.DEF"));
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string fewer = Replaced(expected, blocks.substr(blocks.find("    #spot")), "");
  EXPECT_EQ(FileText(Path("MAP1.DEF")), Replaced(fewer, "X 304", "X 288"));
}

// What a script line makes cannot be set from Tiled, and an object that
// names no actor is refused; then nothing is written.
TEST_F(MapTool, PlacesThatTiledCannotSetAreRefusedWithTheirLine) {
  const fs::path data = fs::path(BUILD_ROOT) / "game" / "data";
  const std::string def = FileText((data / "MAP1.DEF").string());
  WriteFile(Path("MAP1.DEF"), def);
  ASSERT_EQ(Run("export-tiled " + (data / "MAP1.DEF").string() + " " + Path("map.tmx")).status, 0);
  std::string exported = FileText(Path("map.tmx"));
  // The elder's X is a "_build" line: its number in the file.
  std::size_t at = def.find("_build \"X \" + ToIntStr(16 * 8)");
  ASSERT_NE(at, std::string::npos);
  std::size_t line =
      std::count(def.begin(), def.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
  struct Case {
    std::string from, to, report;
  };
  // The elder's X comes to 16 * 8 = 128, and the first case asks for 144, which no plain number in
  // the file could be changed to. The added Chicken is a fourth object of a name that three actors
  // have, so it has no block to go to.
  const std::vector<Case> cases = {
      {"name=\"Elder\" x=\"128\"", "name=\"Elder\" x=\"144\"",
       Path("MAP1.DEF") + ":" + std::to_string(line) +
           ": X of this #actor is made by a script line, so Tiled cannot set it to 144; write \"X "
           "144\" in its place"},
      {"name=\"Elder\"", "name=\"Eldr\"",
       Path("MAP1.DEF") + ": the object \"Eldr\" at x 128, y 112 names no actor of the map"},
      {"name=\"Chicken\" x=\"672\" y=\"112\" width=\"16\" height=\"16\"/>",
       "name=\"Chicken\" x=\"672\" y=\"112\" width=\"16\" height=\"16\"/>"
       "<object id=\"99\" name=\"Chicken\" x=\"432\" y=\"176\"/>",
       Path("MAP1.DEF") +
           ": the object \"Chicken\" at x 432, y 176 is one more than the 3 actors of that name "
           "that the map has"},
  };
  for (const Case& c : cases) {
    WriteFile(Path("edited.tmx"), Replaced(exported, c.from, c.to));
    ToolRun run = Run("import-tiled " + Path("edited.tmx") + " --map " + Path("MAP1.MAP") +
                      " --objects " + Path("MAP1.DEF"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "maptool: " + c.report + "\n");
    // The cells were good in each case, yet the cell file is not written either: a fault in the
    // places stops the whole import.
    EXPECT_FALSE(fs::exists(Path("MAP1.MAP")));
    EXPECT_EQ(FileText(Path("MAP1.DEF")), def);
  }
}

// Where the Tiled editor is installed, it opens an exported map and saves
// it again, as JSON and as TMX, and that save imports to the same cell file
// and places.
TEST_F(MapTool, TiledItselfOpensAndSavesAnExportedMap) {
  // The shell gives a status other than 0 when it finds no such command, so machines without the
  // editor skip the test and do not fail it.
  if (RunCommand("command -v tiled >/dev/null").status != 0)
    GTEST_SKIP() << "Tiled is not installed";
  for (const char* game : {"data", "starter"}) {
    for (const char* format : {"json", "tmx"}) {
      SCOPED_TRACE(std::string(game) + " " + format);
      const fs::path from = fs::path(BUILD_ROOT) / "game" / game;
      std::string map = Path(std::string("map.") + format),
                  saved = Path(std::string("saved.") + format);
      ASSERT_EQ(Run("export-tiled " + (from / "MAP1.DEF").string() + " " + map).status, 0);
      // Qt's offscreen platform lets the editor run without a display.
      std::string tiled = "QT_QPA_PLATFORM=offscreen tiled --export-map ";
      tiled += format;
      tiled.append(" ").append(map).append(" ").append(saved).append(" 2>/dev/null");
      ASSERT_EQ(RunCommand(tiled).status, 0);
      // The import works on this file in place, so each round starts with a fresh copy of its own
      // game's definition.
      WriteFile(Path("MAP1.DEF"), FileText((from / "MAP1.DEF").string()));
      ToolRun run = Run("import-tiled " + saved + " --map " + Path("MAP1.MAP") + " --objects " +
                        Path("MAP1.DEF"));
      ASSERT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(FileText(Path("MAP1.MAP")), FileText((from / "MAP1.MAP").string()));
      EXPECT_EQ(FileText(Path("MAP1.DEF")), FileText((from / "MAP1.DEF").string()));
    }
  }
}
