// Loading a map definition: its settings and defaults, the file names it
// gives, the pictures it cuts, the maps it refuses, large maps played to
// their far corner, and saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/fatal.h"
#include "world/cells.h"
#include "world/draw.h"
#include "world/tilemap.h"
#include "world_fixture.h"

namespace {

// Loads small map definitions written into the test's folder and checks the resulting map, then
// saves maps and reads the files back. Most tests go through LoadWorld, which puts the definition
// in MAP1.DEF beside a default sheet TILES1.PCX and loads it into map_; a test that needs cells,
// attributes or further sheets has to write those files first. Several tests load into the same
// map_ more than once, so they also rely on a new load replacing what the last one left.
class MapTest : public WorldFolder {};

// Opened in binary mode because it also reads cell files, whose bytes must come back unchanged for
// the comparisons.
std::string ReadText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names of the files in the current directory, sorted.
std::vector<std::string> FilesHere() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    files.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted to allow comparison with
  // a fixed list.
  std::sort(files.begin(), files.end());
  return files;
}

// The colour of a cut picture's top-left pixel.
std::uint8_t FirstPixel(const Image* image) { return image ? image->pixels()[0] : 0; }

TEST_F(MapTest, EmptyMapBlockGivesTheDefaults) {
  LoadWorld("#map\n#end\n");
  EXPECT_EQ(map_.Width, 32);
  EXPECT_EQ(map_.Height, 32);
  EXPECT_EQ(map_.Layers, 1);
  EXPECT_EQ(map_.TileW, 16);
  EXPECT_EQ(map_.TileH, 16);
  EXPECT_EQ(map_.MainLayer, 0);
  EXPECT_EQ(map_.Cells.size(), 32u * 32u);
  EXPECT_EQ(map_.MapFileName, "MAP1.MAP");
  EXPECT_EQ(map_.TileSetFileName, "TILES1.PCX");
  EXPECT_TRUE(map_.SpriteSetFile[0].empty() && map_.SpriteSetFile[1].empty());
  EXPECT_EQ(map_.Visible, (std::array<std::uint8_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(map_.Attr[0], 0);
  EXPECT_EQ(map_.Attr[1], kAttrAutohide);
  EXPECT_EQ(map_.Attr[254], kAttrAutohide);
  EXPECT_EQ(map_.Attr[255], 0);
  EXPECT_TRUE(map_.Actors.Members.empty());
  // Both sprite banks are cut from TILES1.PCX, like the tiles.
  EXPECT_EQ(FirstPixel(map_.Actors.Sprites[0][7].get()), SlotColour(0, 7));
  EXPECT_EQ(FirstPixel(map_.Actors.Sprites[1][150].get()), SlotColour(0, 150));
}

TEST_F(MapTest, TilesAreCutRowByRowFromTheSheetAndTheAnimatedSlotsStartEmpty) {
  LoadWorld("#map\n#end\n");
  for (int slot : {0, 1, 17, 18, 100, 197}) {
    const Image* tile = map_.Tiles[slot];
    ASSERT_NE(tile, nullptr) << slot;
    EXPECT_EQ(tile->width, 16);
    EXPECT_EQ(tile->height, 16);
    // Every pixel of the picture, its corners included, comes from the slot's square.
    EXPECT_EQ(tile->pixels()[0], SlotColour(0, slot)) << slot;
    // A picture has 16 * 16 = 256 pixels, so index 255 is its bottom-right corner.
    EXPECT_EQ(tile->pixels()[255], SlotColour(0, slot)) << slot;
  }
  for (int slot = kSheetSlots; slot < kTileSlots; ++slot) EXPECT_EQ(map_.Tiles[slot], nullptr);
}

// Lines placed in the "#map" body, with the size the map must then have. Settings a case leaves
// out are expected at their defaults, 32 by 32 cells in one layer.
struct SettingCase {
  const char* settings;
  std::uint16_t width, height;
  std::uint8_t layers;
};

TEST_F(MapTest, SizeSettingsReadAsWholeNumbersOrFallBack) {
  const SettingCase cases[] = {
      {"Width 40\n", 40, 32, 1},
      {"Width 40 // wide\n", 32, 32, 1},  // the blank before the comment spoils the number
      {"Width 0\nHeight 0\n", 32, 32, 1},
      {"Width many\n", 32, 32, 1},
      {"Width\n", 32, 32, 1},
      {"Width 65556\nHeight 7\n", 20, 7, 1},  // low 16 bits
      {"Width 10\nWidth 50\n", 10, 32, 1},    // the first line counts
      {"Layers 0\n", 32, 32, 1},
      {"Layers 3\n", 32, 32, 3},
  };
  for (const SettingCase& c : cases) {
    LoadWorld(std::string("#map\n") + c.settings + "#end\n");
    EXPECT_EQ(map_.Width, c.width) << c.settings;
    EXPECT_EQ(map_.Height, c.height) << c.settings;
    EXPECT_EQ(map_.Layers, c.layers) << c.settings;
    // Widening the width first makes the whole product a std::size_t instead of an int.
    EXPECT_EQ(map_.Cells.size(), std::size_t{c.width} * c.height * c.layers) << c.settings;
    for (int layer = 0; layer < kMaxLayers; ++layer) {
      EXPECT_EQ(map_.Visible[layer], layer < c.layers ? 1 : 0) << c.settings << layer;
    }
  }
}

TEST_F(MapTest, FileNamesAreOneTokenWithTheirLeadingQuoteRemoved) {
  // The second argument shifts the sheet's colours, and SlotColour takes the same number. With 40,
  // 80 and the default 0, a pixel tells which of the three sheets its picture was cut from.
  WriteSheet("SET.PCX", 40);
  WriteSheet("MEN.PCX", 80);
  WriteText("SET.ATR", "3 solid\n");
  WriteText("LEVEL.MAP", std::string(1, '\x05'));
  LoadWorld(
      "#map\n  MapFileName \"LEVEL.MAP\"\n  TileSetFileName \"SET.PCX\"\n"
      "  SpriteSet_1 \"MEN.PCX\"\n  MainLayer 258\n#end\n");
  EXPECT_EQ(map_.MapFileName, "LEVEL.MAP");
  EXPECT_EQ(GetCell(map_, 0, 0, 0), 5);
  EXPECT_EQ(map_.TileSetFileName, "SET.PCX");
  EXPECT_EQ(FirstPixel(map_.Tiles[3]), SlotColour(40, 3));
  EXPECT_EQ(map_.Attr[3], 0xF800) << "attributes from SET.ATR";
  EXPECT_EQ(FirstPixel(map_.Actors.Sprites[0][3].get()), SlotColour(0, 3))
      << "bank 0 from TILES1.PCX";
  EXPECT_EQ(FirstPixel(map_.Actors.Sprites[1][3].get()), SlotColour(80, 3));
  // 258 is 256 + 2, and only the low 8 bits are kept.
  EXPECT_EQ(map_.MainLayer, 2);

  // The name is cut to "LEVEL", which is no file here. The load still succeeds, since a missing
  // cell file only leaves the cells empty.
  LoadWorld("#map\n  MapFileName LEVEL.MAP\n#end\n");
  EXPECT_EQ(map_.MapFileName, "LEVEL") << "a dot ends an unquoted word";
}

TEST_F(MapTest, ASpriteSetNameKeepsAQuoteThatIsNotAtTheVeryEnd) {
  try {
    LoadWorld("#map\n  SpriteSet_0 \"MEN.PCX\" \n#end\n");
    FAIL() << "a picture named with its quote and blank does not exist";
  } catch (const FatalError& e) {
    // The leading quote is gone, but the blank after the closing quote makes that quote an inner
    // character, so both stay in the name that is looked up.
    EXPECT_EQ(std::string(e.what()), "cannot open MEN.PCX\" : No such file or directory");
  }
}

TEST_F(MapTest, MapsTheEngineCannotHoldAreRefusedNamingTheFile) {
  // The layer count is checked as a 16-bit number: -1 is reported as 65535, and 256 is refused,
  // where 8 bits would have turned it into 0 and so into the default of one layer.
  const std::pair<const char*, const char*> cases[] = {
      {"#map\n  Layers 5\n#end\n", "cannot load MAP1.DEF: it has 5 layers, at most 4 are allowed"},
      {"#map\n  Layers 256\n#end\n",
       "cannot load MAP1.DEF: it has 256 layers, at most 4 are allowed"},
      {"#map\n  Layers -1\n#end\n",
       "cannot load MAP1.DEF: it has 65535 layers, at most 4 are allowed"},
      {"Width 40\n#actor\n#end\n", "cannot load MAP1.DEF: it has no #map block"},
      {"", "cannot load MAP1.DEF: it has no #map block"},
      {"#map\n  Width 65535\n  Height 65535\n#end\n",
       "cannot load MAP1.DEF: a map of 65535 by 65535 cells is too large"},
  };
  for (const auto& [definition, report] : cases) {
    try {
      LoadWorld(definition);
      // The failure above does not leave the test, unlike FAIL, so the remaining definitions are
      // still tried.
      ADD_FAILURE() << definition;
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), report) << definition;
    }
    // A loaded map has at least one layer, as even "Layers 0" gives 1, so 0 here can only mean
    // that no map is held.
    EXPECT_EQ(map_.Layers, 0) << "nothing of a refused map is kept: " << definition;
  }
}

TEST_F(MapTest, AMissingDefinitionOrPictureIsAnIoError) {
  // Calls LoadMap directly because LoadWorld would supply both the definition and the sheet. At
  // this point the folder has neither; the next line adds only the definition, so that the sheet
  // becomes the missing file.
  EXPECT_THROW(LoadMap(map_, "MAP1.DEF"), FatalError);
  WriteText("MAP1.DEF", "#map\n#end\n");
  try {
    LoadMap(map_, "MAP1.DEF");
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot open TILES1.PCX: No such file or directory");
  }
}

TEST_F(MapTest, MissingOrShortCellFilesLeaveEmptyCells) {
  LoadWorld("#map\n  Width 4\n  Height 2\n#end\n");
  EXPECT_EQ(map_.Cells, std::vector<std::uint8_t>(8, 0)) << "no MAP1.MAP";
  WriteBytes("MAP1.MAP", {1, 2, 3});
  LoadWorld("#map\n  Width 4\n  Height 2\n#end\n");
  EXPECT_EQ(map_.Cells, (std::vector<std::uint8_t>{1, 2, 3, 0, 0, 0, 0, 0}));
  WriteBytes("MAP1.MAP", std::vector<std::uint8_t>(20, 9));
  LoadWorld("#map\n  Width 4\n  Height 2\n#end\n");
  EXPECT_EQ(map_.Cells, std::vector<std::uint8_t>(8, 9))
      << "a longer file is read as far as needed";
}

TEST_F(MapTest, AMapOfMoreThan65535CellsIsReadWhole) {
  std::vector<std::uint8_t> cells(256 * 256 * 4);
  for (std::size_t i = 0; i < cells.size(); ++i)
    cells[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  WriteBytes("MAP1.MAP", cells);
  LoadWorld("#map\n  Width 256\n  Height 256\n  Layers 4\n#end\n");
  ASSERT_EQ(map_.Cells.size(), cells.size());
  EXPECT_EQ(map_.Cells, cells);
  EXPECT_EQ(GetCell(map_, 255, 255, 3), cells.back());
  EXPECT_EQ(GetCell(map_, 3, 200, 2), cells[3 + 200 * 256 + 2 * 65536]);
}

TEST_F(MapTest, AMapOf256By256CellsIn4LayersPlaysToItsFarCorner) {
  std::vector<std::uint8_t> cells(256 * 256 * 4, 0);
  // Values 1 to 150 show slots 0 to 149, which keeps the ground apart from the walker's slots from
  // 160 on and from the treetop's slot 189.
  for (std::size_t i = 0; i < 256 * 256; ++i) cells[i] = static_cast<std::uint8_t>(1 + i % 150);
  cells[255 + 254 * 256 + 3 * 65536] = 190;  // a treetop on the top layer
  WriteBytes("MAP1.MAP", cells);
  LoadWorld(
      "#map\n  Width 256\n  Height 256\n  Layers 4\n"
      "  #actor\n    X 4032\n    Y 4064\n    Layer 3\n    Sprite 0 160\n    Walk E1;W1\n  #end\n"
      "#end\n");
  // The reference is used across all the steps below, so it relies on the actor staying in place
  // in the list.
  Actor& walker = map_.Actors.Members.front();
  for (int i = 0; i < 17; ++i) WorldStep(map_);  // one step takes E1, 16 walk it
  EXPECT_EQ(walker.X, 4048);
  EXPECT_EQ(walker.Facing, kFacingRight);

  // The map is 256 * 16 = 4096 pixels each way, so the camera stands at (3776, 3896). The walker
  // at (4048, 4064) then lands on 4048 - 3776 = 272 and 4064 - 3896 = 168, and the treetop in
  // column 255 on 4080 - 3776 = 304.
  DrawMap(4096 - 320, 4096 - 200, map_);  // the view of the map's bottom-right corner
  EXPECT_EQ(Pixel(319, 199), SlotColour(0, cells[255 + 255 * 256] - 1)) << "cell (255, 255)";
  EXPECT_EQ(Pixel(272, 168), SlotColour(0, 160 + walker.Frame)) << "the walker at (4048, 4064)";
  EXPECT_EQ(Pixel(271, 168), SlotColour(0, cells[252 + 254 * 256] - 1)) << "the cell left of it";
  EXPECT_EQ(Pixel(304, 168), SlotColour(0, 189)) << "the treetop";

  for (int i = 0; i < 17; ++i) WorldStep(map_);  // W1 brings it back
  EXPECT_EQ(walker.X, 4032);
}

TEST_F(MapTest, ActorsAreFoundAsTheWalkDecides) {
  // A directive standing first in the body would not be carried out.
  LoadWorld(
      "#map\n  Width 5\n  #if 0\n    #actor\n      X 1\n    #end\n  #else\n    #actor\n      X 2\n"
      "    #end\n  #endif\n  #actor\n    X 3\n  #end\n#end\n");
  // Stops the test on a wrong count, since front and back must not be called on an empty list.
  ASSERT_EQ(map_.Actors.Members.size(), 2u);
  EXPECT_EQ(map_.Actors.Members.front().X, 2);
  EXPECT_EQ(map_.Actors.Members.back().X, 3);
}

TEST_F(MapTest, SavingWritesTheSettingsAndCellsBackAndLeavesNoTemporaryFile) {
  WriteBytes("MAP1.MAP", {1, 2, 3, 4, 5, 6});
  LoadWorld("#map // the test map\n  Width 3\n  Height 2\n  #actor\n    X 16\n  #end\n#end\n");
  // Cell (2, 1) is index 2 + 1 * 3 = 5, the last of the six. The change exists only in memory
  // until the save writes it.
  SetCell(map_, 2, 1, 0, 99);
  // SaveMap writes the cells to the file named here, so a new name leaves MAP1.MAP alone and must
  // also appear in the saved definition.
  map_.MapFileName = "SAVED.MAP";
  SaveMap(map_, "SAVED.DEF");

  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"MAP1.DEF", "MAP1.MAP", "SAVED.DEF", "SAVED.MAP",
                                                   "TILES1.PCX"}));
  std::string saved = ReadText("SAVED.DEF");
  EXPECT_NE(saved.find("MapFileName \"SAVED.MAP\""), std::string::npos) << saved;
  // The loaded definition never named a tile set, so the save writes out the default as well.
  EXPECT_NE(saved.find("TileSetFileName \"TILES1.PCX\""), std::string::npos) << saved;

  LoadMap(map_, "SAVED.DEF");
  EXPECT_EQ(map_.Width, 3);
  EXPECT_EQ(map_.Height, 2);
  EXPECT_EQ(map_.Cells, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 99}));
  ASSERT_EQ(map_.Actors.Members.size(), 1u);
  EXPECT_EQ(map_.Actors.Members.front().X, 16);
}

TEST_F(MapTest, SavingPutsNewFilesInPlaceOfTheOldOnes) {
  WriteBytes("MAP1.MAP", {1, 2, 3, 4});
  LoadWorld("#map\n  Width 2\n  Height 2\n#end\n");
  // A second name for each old file keeps it as it was only if the save
  // writes a new file and renames it over the old name.
  std::filesystem::create_hard_link("MAP1.MAP", "OLD.MAP");
  std::filesystem::create_hard_link("MAP1.DEF", "OLD.DEF");
  SetCell(map_, 0, 0, 0, 9);
  SaveMap(map_, "MAP1.DEF");
  // The cells avoid 0 because a std::string built from a literal ends at the first zero byte. In
  // the new file, "\11" is octal for 9.
  EXPECT_EQ(ReadText("OLD.MAP"), std::string("\1\2\3\4"));
  EXPECT_EQ(ReadText("OLD.DEF"), "#map\n  Width 2\n  Height 2\n#end\n");
  EXPECT_EQ(ReadText("MAP1.MAP"), std::string("\11\2\3\4"));
  EXPECT_NE(ReadText("MAP1.DEF").find("MapFileName \"MAP1.MAP\""), std::string::npos);
}

TEST_F(MapTest, ASaveThatCannotReplaceTheCellFileStopsAndLeavesTheOldFiles) {
  LoadWorld("#map\n  Width 2\n  Height 2\n#end\n");
  // The cell file is put in place before the definition is written, so a failure at this rename
  // must leave MAP1.DEF exactly as it was.
  std::filesystem::create_directory("CELLS");  // no file can be renamed over a folder
  map_.MapFileName = "CELLS";
  try {
    SaveMap(map_, "MAP1.DEF");
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot replace CELLS: Is a directory");
  }
  EXPECT_EQ(ReadText("MAP1.DEF"), "#map\n  Width 2\n  Height 2\n#end\n")
      << "the tree is not written";
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CELLS", "MAP1.DEF", "TILES1.PCX"}))
      << "no temporary file";
}

TEST_F(MapTest, SavingATreeWithoutAMapBlockIsRefused) {
  // No map has been loaded, so map_ has no "#map" block to write the settings into. The refusal
  // must come before a file is created.
  EXPECT_THROW(SaveMap(map_, "EMPTY.DEF"), FatalError);
  EXPECT_FALSE(std::filesystem::exists("EMPTY.DEF"));
}

}  // namespace
