// Playing from a place: engine-replay (and the engine) with --start,
// --set and --load on the small game of two maps, each shown by the frame
// it gives, and the options that cannot be played refused before the
// window opens, with the reason and status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/shell/two_map_game.h"
#include "video/pngio.h"

namespace {

class ReplayStart : public TwoMapGame {
 protected:
  void SetUp() override {
    TwoMapGame::SetUp();
    WriteGame(TEST_FIXTURES "/mapsgame");
  }
  static int Run(const std::string& args) { return RunReplay(args, "replay.err"); }
  static std::uint8_t At(const PngPicture& shot, int x, int y) {
    return shot.pixels[std::size_t(y) * shot.width + x];
  }
  // Whether the snapshot shows the second map seen from (0, 0) with the
  // player at (32, 32): its own tiles everywhere else, a sprite there.
  static void ExpectSecondMapWithPlayerAt32(const std::string& file) {
    PngPicture shot = ReadPng(file);
    int others = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        bool player = x >= 32 && x < 48 && y >= 32 && y < 48;
        if (!player && At(shot, x, y) != SlotColour(kSecondTiles, 1)) ++others;
      }
    }
    EXPECT_EQ(others, 0) << file;
    EXPECT_GE(At(shot, 40, 40), kSpriteColours + 1) << file;
  }
};

TEST_F(ReplayStart, StartEntersTheMapAtThePlaceAsGoToMapWould) {
  ASSERT_EQ(Run("--start MAP2.DEF:32,32 --until 300 --snap 250=start.png"), 0)
      << FileText("replay.err");
  ExpectSecondMapWithPlayerAt32("start.png");
}

TEST_F(ReplayStart, SetGivesTheFirstArrivalNumbersAndTexts) {
  // The first map's arrival marks two cells with what --set gave: a number,
  // and a text compared as a text.
  std::string map = FileText("MAP1.DEF");
  std::string mark = "_expr mark = SetCell(0, 19, 0, 3)";
  map.replace(map.find(mark), mark.size(),
              "_expr mark = SetCell(0, 19, 0, Slot)\n        _expr word = SetCell(0, 18, 0, "
              "(Word == \"x6\") * 5)");
  WriteText("MAP1.DEF", map);
  ASSERT_EQ(Run("--set Slot=4 --set Word=x6 --until 300 --snap 250=set.png"), 0)
      << FileText("replay.err");
  PngPicture shot = ReadPng("set.png");
  // Seen from CameraY 5: row 0 shows from y 0 to 10.
  EXPECT_EQ(At(shot, 310, 5), SlotColour(0, 3));
  EXPECT_EQ(At(shot, 294, 5), SlotColour(0, 4));
}

TEST_F(ReplayStart, LoadStartsFromTheSlotAsF9Would) {
  // Through the door to the second map, saved there with F5.
  WriteText("save.keys", "1000 down 77\n1100 up 77\n2200 down 63\n2300 up 63\n");
  ASSERT_EQ(Run("--keys save.keys --until 2600"), 0) << FileText("replay.err");
  ASSERT_TRUE(std::filesystem::exists("SAVE0.SAV"));
  std::filesystem::rename("SAVE0.SAV", "SAVE4.SAV");
  ASSERT_EQ(Run("--load 4 --until 300 --snap 250=load.png"), 0) << FileText("replay.err");
  PngPicture shot = ReadPng("load.png");
  // The second map's tiles above the message window that says so.
  EXPECT_EQ(At(shot, 300, 10), SlotColour(kSecondTiles, 1));
  EXPECT_EQ(At(shot, 10, 100), SlotColour(kSecondTiles, 1));
}

TEST_F(ReplayStart, OptionsThatCannotBePlayedAreRefusedBeforeTheWindowOpens) {
  WriteText("SAVE5.SAV", "not a save\n");
  struct Case {
    const char* args;
    const char* report;
  } cases[] = {
      {"--start NOPE.DEF:32,32", "--start: cannot open NOPE.DEF: No such file or directory"},
      {"--start ../MAP2.DEF:32,32", "--start: ../MAP2.DEF lies outside the game folder"},
      {"--start MAP2.DEF:320,32",
       "--start: the place 320,32 lies outside MAP2.DEF (320 by 208 pixels)"},
      {"--start MAP2.DEF:32,-1",
       "--start: the place 32,-1 lies outside MAP2.DEF (320 by 208 pixels)"},
      {"--start MAP2.DEF:32,32,1", "--start: MAP2.DEF has no layer 1"},
      {"--load 3", "--load: SAVE3.SAV: no such file"},
      {"--load 10", "--load: there is no slot 10 (slots 0 to 9)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(std::string(c.args) + " --until 300 --snap 100=never.png"), 2) << c.args;
    EXPECT_EQ(FileText("replay.err"), std::string("engine-replay: ") + c.report + "\n") << c.args;
    EXPECT_FALSE(std::filesystem::exists("DEBUG.INF")) << c.args;
  }
  // A save that does not read is refused with its reader's reason.
  EXPECT_EQ(Run("--load 5 --until 300"), 2);
  EXPECT_EQ(FileText("replay.err").rfind("engine-replay: --load: SAVE5.SAV: ", 0), 0u)
      << FileText("replay.err");
  // The engine refuses the same way, before any window is asked for.
  CommandRun engine = RunCommand("DISPLAY= SDL_VIDEODRIVER=none '" BUILD_ROOT
                                 "/shell/engine' --start MAP2.DEF:32,32,1 . 2>engine.err");
  EXPECT_EQ(engine.status, 2);
  EXPECT_EQ(FileText("engine.err"), "engine: --start: MAP2.DEF has no layer 1\n");
}

TEST_F(ReplayStart, ValuesThatDoNotReadAreUsageErrors) {
  for (const char* args : {"--start MAP2.DEF", "--start MAP2.DEF:1", "--start MAP2.DEF:a,b",
                           "--start MAP2.DEF:1,2,3,4", "--set Gold", "--set =1", "--load x",
                           "--watch a,,b", "--start"}) {
    EXPECT_EQ(Run(std::string(args) + " --until 100"), 2) << args;
    EXPECT_NE(FileText("replay.err").find("usage: engine-replay"), std::string::npos) << args;
  }
}

}  // namespace
