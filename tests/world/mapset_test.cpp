// The maps of a game: loaded on first entry, kept as they were left, a
// map that fails to load neither kept nor made current, and every name of
// one file the same map; and the one spelling of a game file's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/gamepath.h"

#include "common/fatal.h"
#include "tests/fault_of.h"
#include "world/cells.h"
#include "world/mapset.h"
#include "world_fixture.h"

namespace {

// Checks mostly by address: when two lookups return the same TileMap object they reached one map,
// and a cell set beforehand shows it was not reloaded. The two definitions differ in Width, 20 and
// 30, so a test can tell which one was loaded. References from Enter are used after further
// entries, so a map must keep its address while the set holds it.
class MapSetTest : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    // Neither definition names a tile set, so the sheet is written under the loader's default name
    // before any map is entered.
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
  // Writing the file only now shows that the failed entry left nothing behind under this name.
  WriteText("MAP3.DEF", "#map\n  Width 40\n#end\n");
  EXPECT_EQ(maps_.Enter("MAP3.DEF").Width, 40) << "loaded afresh once the file is there";
}

TEST(GamePath, NamesAreSpelledOneWayAndNamesOutsideTheFolderAreNone) {
  // Each ".." removes the part before it: "sub/x/../MAP2.DEF" loses x, while the second ".." of
  // "sub/../../MAP1.DEF" has nothing left to remove and gives no name. Names that end at the
  // folder itself or in a slash give none either, since they name no file.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"MAP1.DEF", "MAP1.DEF"},
      {"./MAP1.DEF", "MAP1.DEF"},
      {".//./MAP1.DEF", "MAP1.DEF"},
      {"sub/../MAP1.DEF", "MAP1.DEF"},
      {"a/b/../../MAP1.DEF", "MAP1.DEF"},
      {"sub//maps/./MAP2.DEF", "sub/maps/MAP2.DEF"},
      {"sub/x/../MAP2.DEF", "sub/MAP2.DEF"},
      {"..MAP1.DEF", "..MAP1.DEF"},  // a name, not a climb
      {"map 1.def", "map 1.def"},
      {"", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"//MAP1.DEF", std::nullopt},
      {"../MAP1.DEF", std::nullopt},
      {"sub/../../MAP1.DEF", std::nullopt},
      {"./..", std::nullopt},
      {".", std::nullopt},
      {"sub/..", std::nullopt},
      {"MAP1.DEF/", std::nullopt},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(GamePath(name), path) << name;
}

TEST_F(MapSetTest, EveryNameOfOneFileIsOneMapKnownByItsFirstName) {
  std::filesystem::create_directory("sub");
  // Spelling alone cannot match a link to its target, so this name tests that the files themselves
  // are compared.
  std::filesystem::create_symlink("MAP2.DEF", "LINKED.DEF");
  TileMap& second = maps_.Enter("sub/.././MAP2.DEF");
  EXPECT_EQ(second.DefFileName.str(), "MAP2.DEF") << "loaded from its one spelling";
  SetCell(second, 2, 2, 0, 5);
  // No folder "none" exists, so the ".." has to be resolved in the text, not on disk.
  for (const char* name : {"MAP2.DEF", ".//MAP2.DEF", "none/../MAP2.DEF", "LINKED.DEF"}) {
    EXPECT_EQ(&maps_.Enter(name), &second) << name;
    EXPECT_EQ(maps_.CurrentName(), "sub/.././MAP2.DEF") << name;
  }
  EXPECT_EQ(maps_.Find("sub/../LINKED.DEF"), &second);
  EXPECT_EQ(maps_.Entries().size(), 1u);
  EXPECT_EQ(GetCell(second, 2, 2, 0), 5);
  // The returned owner is a temporary, so the map's cells are checked before this statement.
  EXPECT_EQ(maps_.Take("./LINKED.DEF").get(), &second);
  EXPECT_FALSE(maps_.HasCurrent());
}

TEST_F(MapSetTest, GetLoadsAMapWithoutMakingItCurrent) {
  TileMap& first = maps_.Enter("MAP1.DEF");
  TileMap& second = maps_.Get("MAP2.DEF");
  EXPECT_EQ(&maps_.Current(), &first);
  EXPECT_EQ(maps_.CurrentName(), "MAP1.DEF");
  EXPECT_EQ(&maps_.Enter("./MAP2.DEF"), &second);
  EXPECT_EQ(maps_.Entries().size(), 2u);
}

TEST_F(MapSetTest, ANameOutsideTheGameFolderIsRefused) {
  TileMap& first = maps_.Enter("MAP1.DEF");
  // This file does exist in the folder; the absolute form of its name is enough for refusal.
  std::string own = std::filesystem::absolute("MAP2.DEF").string();
  EXPECT_EQ(FaultOf([&] { maps_.Enter(own); }),
            "cannot load " + own + ": it lies outside the game folder");
  EXPECT_EQ(FaultOf([&] { maps_.Enter("../MAP2.DEF"); }),
            "cannot load ../MAP2.DEF: it lies outside the game folder");
  // Find answers a refused name with null, where Enter throws.
  EXPECT_EQ(maps_.Find(own), nullptr);
  EXPECT_EQ(&maps_.Current(), &first);
  EXPECT_EQ(maps_.Entries().size(), 1u);
}

// The precondition of Current() and CurrentName() is checked in the test
// builds.
TEST(MapSetDeathTest, TheCurrentMapBeforeAnyEntryIsCaught) {
  MapSet maps;
  // Each death check runs in a child process, so the same set serves both.
  EXPECT_DEATH(maps.Current(), "Current\\(\\) before a map was entered");
  EXPECT_DEATH(maps.CurrentName(), "CurrentName\\(\\) before a map was entered");
}

}  // namespace
