// The maps of a game: loaded on first entry, kept as they were left, and
// a map that fails to load neither kept nor made current.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/fatal.h"
#include "world/cells.h"
#include "world/mapset.h"
#include "world_fixture.h"

namespace {

class MapSetTest : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    WriteSheet("TILES1.PCX");
    WriteText("MAP1.DEF", "#map\n  Width 20\n#end\n");
    WriteText("MAP2.DEF", "#map\n  Width 30\n#end\n");
  }
  MapSet maps_;
};

TEST_F(MapSetTest, TheFirstEntryLoadsTheMapAndALaterOneFindsItAsItWasLeft) {
  TileMap& first = maps_.Enter("MAP1.DEF");
  EXPECT_EQ(&maps_.Current(), &first);
  EXPECT_EQ(first.Width, 20);
  SetCell(first, 3, 4, 0, 77);
  std::filesystem::remove("MAP1.DEF");  // a second load would fail
  TileMap& again = maps_.Enter("MAP1.DEF");
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(GetCell(again, 3, 4, 0), 77);
}

TEST_F(MapSetTest, EnteringAnotherMapMakesItCurrentAndKeepsTheFirst) {
  TileMap& first = maps_.Enter("MAP1.DEF");
  SetCell(first, 1, 1, 0, 9);
  TileMap& second = maps_.Enter("MAP2.DEF");
  EXPECT_NE(&second, &first);
  EXPECT_EQ(&maps_.Current(), &second);
  EXPECT_EQ(second.Width, 30);
  EXPECT_EQ(&maps_.Enter("MAP1.DEF"), &first);
  EXPECT_EQ(&maps_.Current(), &first);
  EXPECT_EQ(GetCell(first, 1, 1, 0), 9);
}

TEST_F(MapSetTest, AMapThatFailsToLoadIsNotKeptAndTheCurrentMapStays) {
  TileMap& first = maps_.Enter("MAP1.DEF");
  EXPECT_THROW(maps_.Enter("MAP3.DEF"), FatalError);
  EXPECT_EQ(&maps_.Current(), &first);
  WriteText("MAP3.DEF", "#map\n  Width 40\n#end\n");
  EXPECT_EQ(maps_.Enter("MAP3.DEF").Width, 40) << "loaded afresh once the file is there";
}

// The precondition of Current() is checked in the test builds.
TEST(MapSetDeathTest, TheCurrentMapBeforeAnyEntryIsCaught) {
  MapSet maps;
  EXPECT_DEATH(maps.Current(), "Current\\(\\) before a map was entered");
}

}  // namespace
