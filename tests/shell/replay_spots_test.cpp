// Spots and small rooms end to end through engine-replay: Ctrl in front of
// a sign reads its talk file and logs it as an actor would be, a plate's
// "#on_step" runs when the player walks onto it but not when it is put
// there or arrives there through a door, a save keeps what it changed,
// and a room smaller than the screen stays centred wherever the player
// walks in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/two_map_game.h"
#include "video/pngio.h"

namespace {

class ReplaySpots : public TwoMapGame {
 protected:
  void SetUp() override {
    TwoMapGame::SetUp();
    WriteGame(TEST_FIXTURES "/spotgame");
    std::vector<std::uint8_t> cells(20 * 12, 1);
    cells[6 * 20 + 4] = 5;  // the sign, solid
    WriteBytes("MAP1.MAP", cells);
  }
  static int Run(const std::string& args) { return RunReplay(args, "replay.err"); }
  static std::uint8_t At(const PngPicture& shot, int x, int y) {
    return shot.pixels[std::size_t(y) * shot.width + x];
  }
  // The colour of the cell (column, row) of the first map, which the
  // camera at (0, -4) shows 4 pixels down.
  static std::uint8_t FirstMapCell(const PngPicture& shot, int column, int row) {
    return At(shot, column * 16 + 8, row * 16 + 4 + 8);
  }
};

TEST_F(ReplaySpots, CtrlReadsASignAndAPlateRunsOnlyWhenWalkedOnto) {
  ASSERT_EQ(Run("--keys spots.keys --until 10000 --snap 1000=put.png --snap 3000=stepped.png "
                "--snap 6100=sign.png --snap 7600=arrived.png --snap 9800=back.png"),
            0)
      << FileText("replay.err");
  EXPECT_EQ(FileText("DEBUG.INF"), "Talk Target: Sign; 0; SIGN.TLK; 6\r\n");
  PngPicture put = ReadPng("put.png"), stepped = ReadPng("stepped.png");
  PngPicture sign = ReadPng("sign.png");
  // Put on the plate by WHAT.TLK's PlaceActor: the player stands on it
  // (drawn at (48, 132)), and cell (1, 1) is as it was.
  EXPECT_GE(At(put, 56, 140), kSpriteColours + 1);
  EXPECT_EQ(FirstMapCell(put, 1, 1), SlotColour(0, 0));
  // Off it and onto it again: its "#on_step" has marked the cell.
  EXPECT_EQ(FirstMapCell(stepped, 1, 1), SlotColour(0, 3));
  EXPECT_EQ(FirstMapCell(stepped, 2, 1), SlotColour(0, 0));
  // The sign read: SIGN.TLK has marked cell (2, 1); the player stands
  // beside the sign's solid cell, which shows its tile.
  EXPECT_EQ(FirstMapCell(sign, 2, 1), SlotColour(0, 5));
  EXPECT_EQ(FirstMapCell(sign, 4, 6), SlotColour(0, 4));
  EXPECT_GE(At(sign, 56, 108), kSpriteColours + 1);

  // Through the door onto the small room's plate: nothing runs; walked
  // off and onto again, it marks cell (0, 0), which the centred camera
  // (-64, -36) shows at (64, 36).
  PngPicture arrived = ReadPng("arrived.png"), back = ReadPng("back.png");
  EXPECT_EQ(At(arrived, 72, 44), SlotColour(kSecondTiles, 1));
  EXPECT_EQ(At(back, 72, 44), SlotColour(kSecondTiles, 2));
  EXPECT_GE(At(back, 64 + 16 + 8, 36 + 16 + 8), kSpriteColours + 1) << "the player at (16, 16)";
}

TEST_F(ReplaySpots, ASaveKeepsWhatASpotAndASignChanged) {
  ASSERT_EQ(Run("--keys spots.keys --until 6500"), 0) << FileText("replay.err");
  std::string save = FileText("SAVE0.SAV");
  EXPECT_NE(save.find("Var \"stepped\""), std::string::npos) << save;
  // A new run that loads it at once shows both marks, and the player
  // where the save left it, beside the sign.
  ASSERT_EQ(Run("--keys load.keys --until 1000 --snap 900=loaded.png"), 0)
      << FileText("replay.err");
  PngPicture loaded = ReadPng("loaded.png");
  EXPECT_EQ(FirstMapCell(loaded, 1, 1), SlotColour(0, 3));
  EXPECT_EQ(FirstMapCell(loaded, 2, 1), SlotColour(0, 5));
  EXPECT_GE(At(loaded, 56, 108), kSpriteColours + 1);
  // Without the load neither mark is there: the check can fail.
  ASSERT_EQ(Run("--until 900 --snap 800=fresh.png"), 0) << FileText("replay.err");
  PngPicture fresh = ReadPng("fresh.png");
  EXPECT_EQ(FirstMapCell(fresh, 1, 1), SlotColour(0, 0));
  EXPECT_EQ(FirstMapCell(fresh, 2, 1), SlotColour(0, 0));
}

// The player walks a 12 by 8 room with CentreSmallMap round its four
// corners: every frame shows the room at (64, 36) to (255, 163), the
// rest of the screen empty, and differs from the others only where the
// player stands.
TEST_F(ReplaySpots, ASmallRoomStaysCentredWhileThePlayerWalksToEachCorner) {
  WriteText("MAP1.DEF",
            "#map\n    Width 12\n    Height 8\n    CentreSmallMap 1\n"
            "    SpriteSet_0 \"SPRITES.PCX\"\n"
            "    #actor\n        Class Player\n        Sprite 0 0\n    #end\n#end\n");
  WriteText("corners.keys",
            "200 down 77\n6900 up 77\n7400 down 80\n11540 up 80\n"
            "12000 down 75\n18700 up 75\n19200 down 72\n23340 up 72\n");
  struct Corner {
    int time, x, y;  // the player's place in the room
  } corners[] = {{150, 0, 0}, {7350, 176, 0}, {11950, 176, 112}, {19100, 0, 112}, {23800, 0, 0}};
  std::string args = "--keys corners.keys --until 24000";
  for (const Corner& c : corners)
    args += " --snap " + std::to_string(c.time) + "=c" + std::to_string(c.time) + ".png";
  ASSERT_EQ(Run(args), 0) << FileText("replay.err");
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.time);
    PngPicture shot = ReadPng("c" + std::to_string(c.time) + ".png");
    int player = 0, room = 0, outside = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        bool inRoom = x >= 64 && x < 64 + 192 && y >= 36 && y < 36 + 128;
        bool onPlayer = x >= 64 + c.x && x < 64 + c.x + 16 && y >= 36 + c.y && y < 36 + c.y + 16;
        std::uint8_t colour = At(shot, x, y);
        if (onPlayer) {
          player += colour > kSpriteColours;
        } else if (inRoom) {
          room += colour == SlotColour(0, 0);
        } else {
          outside += colour == 0;
        }
      }
    }
    EXPECT_EQ(player, 16 * 16) << "the player at (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(room, 192 * 128 - 16 * 16);
    EXPECT_EQ(outside, 320 * 200 - 192 * 128);
  }
}

}  // namespace
