// maptool end to end: the built program is run on fixture files, its
// output files, standard output, reports and exit status compared.
#include <gtest/gtest.h>
#include <unistd.h>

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

class MapTool : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }

  ToolRun Run(const std::string& arguments) const {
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
  ASSERT_EQ(cells.size(), 6u * 4 * 3);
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
  WriteFile(Path("csv.txt"), csv.output);
  EXPECT_EQ(Run("build " + Path("csv.txt") + " " + Path("again.MAP")).status, 0);
  EXPECT_EQ(FileText(Path("again.MAP")), cells);
}

TEST_F(MapTool, TheEngineReadsEveryCellWhereTheSourceHasIt) {
  ASSERT_EQ(Run("build " + FixturePath("canonical.txt") + " " + Path("MAP1.MAP")).status, 0);
  MapGrid grid = ParseMapSource(FixtureText("canonical.txt"), "canonical.txt").grid;
  TileMap map;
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
  WriteFile(Path("OLD.MAP"), "old cells");
  ToolRun build = Run("build " + Path("bad.txt") + " " + Path("OLD.MAP"));
  EXPECT_EQ(build.status, 1);
  EXPECT_EQ(build.errors, "maptool: " + Path("bad.txt") +
                              ":5: unknown character 'x' at column 2 (no key line for it above)\n");
  EXPECT_EQ(FileText(Path("OLD.MAP")), "old cells");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3);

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
  ToolRun cells = Run("import-tiled " + json + " --map " + Path("village.MAP"));
  ASSERT_EQ(cells.status, 0) << cells.errors;
  EXPECT_EQ(Run("build " + Path("village.txt") + " " + Path("built.MAP")).status, 0);
  EXPECT_EQ(FileText(Path("built.MAP")), FileText(Path("village.MAP")));

  std::string flipped = FixtureText("village.json");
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
  EXPECT_NE(help.output.find("maptool import-tiled MAP.json --map OUT.MAP"), std::string::npos);
  ToolRun size = Run("text x.MAP 0 2 1");
  EXPECT_EQ(size.status, 1);
  EXPECT_EQ(size.errors, "maptool: WIDTH must be 1..65535, not '0'\n");
}

}  // namespace

// export-tiled and import-tiled of the bundled game's map and the
// starter's: the same cell file byte for byte, a JSON map with what Tiled
// needs to open it, and the tile set packed slot for slot, colour 0 clear.
TEST_F(MapTool, ExportToTiledAndImportGiveTheCellFileBack) {
  for (const char* game : {"data", "starter"}) {
    SCOPED_TRACE(game);
    const fs::path from = fs::path(BUILD_ROOT) / "game" / game, out = dir_.path() / game;
    fs::create_directories(out);
    std::string maptool = std::string(BUILD_ROOT) + "/tools/maptool ";
    ASSERT_EQ(RunCommand(maptool + "export-tiled " + (from / "MAP1.DEF").string() + " " +
                         (out / "map.json").string())
                  .status,
              0);
    ASSERT_EQ(RunCommand(maptool + "import-tiled " + (out / "map.json").string() + " --map " +
                         (out / "MAP1.MAP").string())
                  .status,
              0);
    EXPECT_EQ(FileText((out / "MAP1.MAP").string()), FileText((from / "MAP1.MAP").string()));

    nlohmann::json map = nlohmann::json::parse(FileText((out / "map.json").string()));
    EXPECT_EQ(map["orientation"], "orthogonal");
    EXPECT_EQ(map["tilewidth"], 16);
    const nlohmann::json& tiles = map["tilesets"][0];
    EXPECT_EQ(tiles["image"], "map-tiles.png");
    EXPECT_EQ(tiles["firstgid"], 1);
    EXPECT_EQ(tiles["columns"], 18);
    EXPECT_EQ(tiles["tilecount"], 255);
    EXPECT_EQ(tiles["margin"], 0);
    EXPECT_EQ(tiles["spacing"], 0);
    for (std::size_t layer = 0; layer < map["layers"].size(); ++layer) {
      EXPECT_EQ(map["layers"][layer]["name"], "layer " + std::to_string(layer));
    }

    PngPicture png = ReadPng((out / "map-tiles.png").string());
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
        std::uint8_t index = sheet->pixels()[(9 + 17 + y) * sheet->width + 14 + 17 + x];
        const std::uint8_t* rgba = &png.pixels[((16 + y) * png.width + 16 + x) * 4];
        ASSERT_EQ(rgba[3], index == 0 ? 0 : 255) << x << "," << y;
        if (index != 0) {
          ASSERT_EQ(rgba[0] >> 2, palette[index * 3]) << x << "," << y;
        }
      }
    }
  }
}

// Where the Tiled editor is installed, it opens an exported map and saves
// it again, and that save imports to the same cell file.
TEST_F(MapTool, TiledItselfOpensAndSavesAnExportedMap) {
  if (RunCommand("command -v tiled >/dev/null").status != 0)
    GTEST_SKIP() << "Tiled is not installed";
  const fs::path from = fs::path(BUILD_ROOT) / "game" / "starter";
  std::string maptool = std::string(BUILD_ROOT) + "/tools/maptool ";
  ASSERT_EQ(
      RunCommand(maptool + "export-tiled " + (from / "MAP1.DEF").string() + " " + Path("map.json"))
          .status,
      0);
  ASSERT_EQ(RunCommand("QT_QPA_PLATFORM=offscreen tiled --export-map json " + Path("map.json") +
                       " " + Path("saved.json") + " 2>/dev/null")
                .status,
            0);
  ASSERT_EQ(
      RunCommand(maptool + "import-tiled " + Path("saved.json") + " --map " + Path("MAP1.MAP"))
          .status,
      0);
  EXPECT_EQ(FileText(Path("MAP1.MAP")), FileText((from / "MAP1.MAP").string()));
}
