// Two maps end to end: engine-replay plays a small game where a
// conversation lights a lantern with SetCell, a door leads to the second
// map and its door back to the first, found as it was left, and a door to
// a map that is not there ends the run with the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/shell/two_map_game.h"
#include "video/pngio.h"

namespace {

class ReplayMaps : public TwoMapGame {
 protected:
  void SetUp() override {
    TwoMapGame::SetUp();
    WriteGame(TEST_FIXTURES "/mapsgame");
  }
  static int Run(const std::string& args) { return RunReplay(args, "replay.err"); }
  static std::uint8_t At(const PngPicture& shot, int x, int y) {
    return shot.pixels[std::size_t(y) * shot.width + x];
  }
  // The pixels where two snapshots differ, outside the 16x16 square at
  // (left, top) where the player stands.
  static int DifferencesBesidePlayer(const PngPicture& a, const PngPicture& b, int left, int top) {
    int differences = 0;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        bool player = x >= left && x < left + 16 && y >= top && y < top + 16;
        if (!player && At(a, x, y) != At(b, x, y)) ++differences;
      }
    }
    return differences;
  }
};

TEST_F(ReplayMaps, ADoorShowsTheOtherMapAndTheWayBackTheFirstAsItWasLeft) {
  ASSERT_EQ(Run("--keys doors.keys --until 3400 --snap 250=before.png --snap 900=lit.png "
                "--snap 2000=second.png --snap 3300=back.png"),
            0)
      << FileText("replay.err");
  PngPicture before = ReadPng("before.png"), lit = ReadPng("lit.png");
  PngPicture second = ReadPng("second.png"), back = ReadPng("back.png");

  // The first map, 13 cells high, is seen from CameraY 5: the player at
  // (144, 96) shows at (144, 91), the lantern's cell (2, 2) at (32, 27).
  // The first map's "#on_enter" ran at start-up: the top right cell.
  EXPECT_EQ(At(before, 310, 5), SlotColour(0, 2));
  // The conversation's SetCell changed the lantern's cell, and only it.
  EXPECT_EQ(At(before, 40, 35), SlotColour(0, 0));
  EXPECT_EQ(At(lit, 40, 35), SlotColour(0, 4));
  EXPECT_EQ(DifferencesBesidePlayer(before, lit, 144, 91), 16 * 16);

  // Through the door: the second map's own tiles everywhere, and the player
  // at (32, 32), which the camera shows from (0, 0).
  PngPicture plain = second;
  std::fill(plain.pixels.begin(), plain.pixels.end(), SlotColour(kSecondTiles, 1));
  EXPECT_EQ(DifferencesBesidePlayer(second, plain, 32, 32), 0);
  EXPECT_GE(At(second, 40, 40), kSpriteColours + 1);

  // And back: the first map as it was left, lantern lit, the player beside
  // the door it went through.
  EXPECT_EQ(DifferencesBesidePlayer(lit, back, 144, 91), 0);
  EXPECT_GE(At(back, 150, 97), kSpriteColours + 1);
}

TEST_F(ReplayMaps, ADoorToAMapThatCannotBeLoadedEndsTheRunWithTheReport) {
  EXPECT_EQ(Run("--keys missing.keys --until 2000"), 1);
  EXPECT_EQ(FileText("replay.err"),
            "engine-replay: cannot open MISSING.DEF: No such file or directory\n");
}

}  // namespace
