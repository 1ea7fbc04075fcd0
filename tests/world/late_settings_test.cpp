// The settings a map definition may hold beyond the first format: actors'
// names, exits, the "#on_enter" block and the "Music" setting, read only when the file holds
// them and after everything else, so that a file without them carries out
// its directives exactly as often as before.
#include <gtest/gtest.h>

#include <string>

#include "script/engine.h"
#include "world/exits.h"
#include "world_fixture.h"

namespace {

class LateSettings : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    ResetScriptEngine();
  }
  double Count() { return GlobalScriptEngine().FindVariable("n").number; }
};

// A map whose "#map" body counts every search that passes its second line
// (the first line of a body is never carried out by the searches).
std::string CountingMap(const std::string& extra) {
  return "#map\n  Width 20\n  _expr n = n + 1\n  #actor\n    Class Walker\n  #end\n"
         "  #tileanim\n    Frame 1 2\n  #end\n" +
         extra + "#end\n";
}

TEST_F(LateSettings, DirectivesRunOncePerSearchAndOnlyASettingTheFileHoldsAddsOne) {
  struct Case {
    const char* extra;
    int count;  // searches from the start of the "#map" body
  } cases[] = {
      // Width, Height, Layers, MainLayer, MapFileName, TileSetFileName,
      // SpriteSet_0, SpriteSet_1, "#actor" and "#tileanim": ten, as always.
      {"", 10},
      {"  // Name, #exit and #on_enter in a comment are no lines of the file\n", 10},
      {"  #actor\n    Class Guard\n    Name Tom\n  #end\n", 10},  // read in the actor's own body
      {"  #exit\n    X 16\n  #end\n", 11},
      {"  #on_enter\n  #end\n", 11},
      {"  #exit\n  #end\n  #on_enter\n  #end\n", 12},
      {"  Music \"TUNE.OGG\"\n", 11},
      {"  #actor\n    Class Guard\n    Music \"A.OGG\"\n  #end\n",
       11},  // found by the scan anywhere
      {"  #exit\n  #end\n  #on_enter\n  #end\n  Music \"TUNE.OGG\"\n", 13},
  };
  for (const Case& c : cases) {
    ResetScriptEngine();
    LoadWorld(CountingMap(c.extra));
    EXPECT_EQ(Count(), c.count) << c.extra;
  }
}

TEST_F(LateSettings, AnActorIsNamedByItsNameSettingOrElseByItsClass) {
  LoadWorld(
      "#map\n  #actor\n    Class Guard\n  #end\n  #actor\n    Class Guard\n    Name \"Old Tom\"  \n"
      "  #end\n  #actor\n    Name Rosa // the baker\n    Class Baker\n  #end\n#end\n");
  std::vector<std::string> names;
  for (const Actor& actor : map_.Actors.Members) names.push_back(actor.Name.str());
  EXPECT_EQ(names, (std::vector<std::string>{"Guard", "Old Tom", "Rosa"}));
  EXPECT_EQ(ActorNamed(map_.Actors, "Old Tom"), &*std::next(map_.Actors.Members.begin()));
  EXPECT_EQ(ActorNamed(map_.Actors, "Guard"), &map_.Actors.Members.front())
      << "the first of a name";
  EXPECT_EQ(ActorNamed(map_.Actors, "Baker"), nullptr) << "a Name replaces the Class as name";
}

TEST_F(LateSettings, ExitsAreReadInFileOrderAndAMissingMapIsTheSameMap) {
  LoadWorld(
      "#map\n  Width 20\n  #exit\n    X 320\n    Y 480\n    Layer 1\n    Map \"CELLAR.DEF\"\n"
      "    ToX 32\n    ToY 48\n    ToLayer 257\n  #end\n  #exit\n    X 16\n  #end\n#end\n");
  ASSERT_EQ(map_.Exits.size(), 2u);
  const MapExit& cellar = map_.Exits[0];
  EXPECT_EQ(cellar.X, 320);
  EXPECT_EQ(cellar.Y, 480);
  EXPECT_EQ(cellar.Layer, 1);
  EXPECT_EQ(cellar.Map.str(), "CELLAR.DEF");
  EXPECT_EQ(cellar.ToX, 32);
  EXPECT_EQ(cellar.ToY, 48);
  EXPECT_EQ(cellar.ToLayer, 1) << "a layer keeps its low 8 bits";
  const MapExit& same = map_.Exits[1];
  EXPECT_EQ(same.Map.str(), "MAP1.DEF");
  EXPECT_EQ(same.ToX, 0);
  EXPECT_EQ(ExitAt(map_, 320, 480, 1), &cellar);
  EXPECT_EQ(ExitAt(map_, 320, 480, 0), nullptr) << "another layer";
  EXPECT_EQ(ExitAt(map_, 321, 480, 1), nullptr) << "exactly on the place only";
}

TEST_F(LateSettings, TheOnEnterBlockIsFoundAndReleasedWithTheMap) {
  LoadWorld("#map\n  #on_enter\n    _expr entered = 1\n  #end\n#end\n");
  ASSERT_NE(map_.OnEnter, nullptr);
  EXPECT_EQ(GlobalScriptEngine().FindVariable("entered").number, 0) << "found, not run";
  RunBody(map_.OnEnter);
  EXPECT_EQ(GlobalScriptEngine().FindVariable("entered").number, 1);
  ReleaseMap(map_);
  EXPECT_EQ(map_.OnEnter, nullptr);
  EXPECT_TRUE(map_.Exits.empty());
}

TEST_F(LateSettings, TheMusicIsAFileNameAndGoesWithTheMap) {
  LoadWorld("#map\n  Music \"VILLAGE.OGG\"  // the tune\n#end\n");
  EXPECT_EQ(map_.Music.str(), "VILLAGE.OGG");
  ReleaseMap(map_);
  EXPECT_EQ(map_.Music.str(), "");
  LoadWorld("#map\n  Width 20\n#end\n");
  EXPECT_EQ(map_.Music.str(), "") << "no Music line, no tune";
}

}  // namespace
