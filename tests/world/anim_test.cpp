// Tile animation: frame timing, looping, ignored blocks and frames that
// show another animated slot.
#include <gtest/gtest.h>

#include "world/cells.h"
#include "world/draw.h"
#include "world/tileanim.h"
#include "world_fixture.h"

namespace {

// Checks tile animation by loading a map definition, running world steps and seeing which picture
// an animated slot then holds. Slots hold pointers to pictures cut from the sheet, so Shown and
// SlotName recognise a picture by its address and turn the result into a short text to compare.
// The last test needs no map: it steps a TileAnim of its own over a small slot table.
class AnimTest : public WorldFolder {
 protected:
  // Runs world steps and names, for each, the cut slot whose picture the
  // animated slot then holds ("-" for none).
  std::string Shown(int slot, int steps) {
    std::string shown;
    for (int i = 0; i < steps; ++i) {
      WorldStep(map_);
      shown += SlotName(map_.Tiles[slot]) + " ";
    }
    return shown;
  }
  std::string SlotName(const Image* image) const {
    for (int slot = 0; slot < kSheetSlots; ++slot) {
      if (map_.Tiles[slot] == image && image) return std::to_string(slot);
    }
    return "-";
  }
};

TEST_F(AnimTest, FramesAreShownForTheirDurationPlusOneStepAndLoop) {
  // A frame of duration 0 stays for one step and one of duration 2 for three, so a full loop of
  // frames 3 and 4 takes 1 + 3 = 4 steps.
  LoadWorld(
      "#map\n  #tileanim 198\n    Frame 3 0\n    Frame 4 2\n  #end\n"
      "  #tileanim 254\n    Frame 7 0\n  #end\n#end\n");
  EXPECT_EQ(map_.Tiles[198], nullptr) << "nothing before the first world step";
  EXPECT_EQ(Shown(198, 9), "3 4 4 4 3 4 4 4 3 ");
  EXPECT_EQ(Shown(254, 3), "7 7 7 ");
}

TEST_F(AnimTest, BlocksForOtherSlotsAreIgnoredAndRepeatedBlocksAppend) {
  LoadWorld(
      "#map\n  Width 4\n"
      "  #tileanim 197\n    Frame 5 0\n  #end\n"
      "  #tileanim 255\n    Frame 5 0\n  #end\n"
      "  #tileanim 454\n    Frame 1 0\n  #end\n"  // 454 is 198 in 8 bits
      "  #tileanim 200 // water\n    Frame 5 0\n  #end\n"
      "  #tileanim 454\n    Frame 2 0\n  #end\n#end\n");
  const Image* cut197 = map_.Tiles[197];
  EXPECT_EQ(Shown(198, 4), "1 2 1 2 ");
  EXPECT_EQ(map_.Tiles[197], cut197) << "slots 0..197 are never animated";
  EXPECT_EQ(map_.Tiles[255], nullptr);
  EXPECT_EQ(map_.Tiles[200], nullptr) << "a number followed by a remark reads as 0";
}

TEST_F(AnimTest, AFrameNamingAnotherAnimatedSlotShowsWhatThatSlotHoldsAtThatMoment) {
  // 199 shows the picture of 198, already updated in this step; 200 shows
  // the picture 201 held after the previous step.
  LoadWorld(
      "#map\n"
      "  #tileanim 198\n    Frame 1 0\n    Frame 2 0\n  #end\n"
      "  #tileanim 199\n    Frame 198 0\n  #end\n"
      "  #tileanim 200\n    Frame 201 0\n  #end\n"
      "  #tileanim 201\n    Frame 5 0\n    Frame 6 0\n  #end\n#end\n");
  // Slots are updated in ascending order. In step 2, slot 198 turns to 2 before 199 looks at it,
  // while 200 looks at 201 before that goes from 5 to 6, which gives "25". In step 1 slot 201 was
  // still empty, hence the dash.
  std::string trace;
  for (int i = 0; i < 3; ++i) {
    WorldStep(map_);
    trace += SlotName(map_.Tiles[199]) + SlotName(map_.Tiles[200]) + " ";
  }
  EXPECT_EQ(trace, "1- 25 16 ");
}

TEST_F(AnimTest, CellsOfAnAnimatedSlotShowItsCurrentPictureOrNothing) {
  WriteBytes("MAP1.MAP", {199, 201});  // slots 198 and 200
  LoadWorld("#map\n  Width 2\n  Height 1\n  #tileanim 198\n    Frame 9 0\n  #end\n#end\n");
  WorldStep(map_);
  DrawMap(0, 0, map_);
  EXPECT_EQ(Pixel(0, 0), SlotColour(0, 9));
  EXPECT_EQ(Pixel(16, 0), 0) << "slot 200 has no frames";
}

TEST_F(AnimTest, AppendedFramesStartFromTheFirstAndReleasingEmptiesTheList) {
  TileAnim anim;
  TileTable tiles{};
  auto a = Image::Allocate(1, 1);
  auto b = Image::Allocate(1, 1);
  tiles[10] = a.get();
  tiles[11] = b.get();
  EXPECT_EQ(AnimStep(anim, tiles), nullptr);
  AppendFrame(anim, 10, 1);
  AppendFrame(anim, 11, 0);
  // Appending leaves the list on its last frame with no wait left, so the next step wraps round to
  // the first frame, whose duration of 1 keeps it for two steps.
  EXPECT_EQ(anim.current, 1u) << "the last frame";
  EXPECT_EQ(anim.countdown, 0);
  EXPECT_EQ(AnimStep(anim, tiles), a.get());
  EXPECT_EQ(AnimStep(anim, tiles), a.get());
  EXPECT_EQ(AnimStep(anim, tiles), b.get());
  ReleaseTileAnim(anim);
  EXPECT_TRUE(anim.frames.empty());
  EXPECT_EQ(anim.countdown, 0);
  EXPECT_EQ(AnimStep(anim, tiles), nullptr);
}

}  // namespace
