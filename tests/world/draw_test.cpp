// Map drawing: where cells and actors land for a camera, the map's edges,
// hidden layers and the layer order, the sprite slot an actor shows, and
// actors that draw nothing.
#include <gtest/gtest.h>

#include "world/cells.h"
#include "world/draw.h"
#include "world_fixture.h"

namespace {

class DrawTest : public WorldFolder {
 protected:
  // A map of width x height cells in `layers` layers whose layer-0 cell
  // (x, y) holds value 1 + (x + y * width) % 150; upper layers start empty.
  void LoadNumberedMap(int width, int height, int layers = 1) {
    std::vector<std::uint8_t> cells(std::size_t(width) * height * layers, 0);
    for (int i = 0; i < width * height; ++i) cells[i] = static_cast<std::uint8_t>(1 + i % 150);
    WriteBytes("MAP1.MAP", cells);
    LoadWorld("#map\n  Width " + std::to_string(width) + "\n  Height " + std::to_string(height) +
              "\n  Layers " + std::to_string(layers) + "\n#end\n");
  }
  // The colour cell (x, y) of layer 0 shows: its value less one is its slot.
  std::uint8_t CellColour(int x, int y) {
    return SlotColour(0, GetCell(map_, std::uint16_t(x), std::uint16_t(y), 0) - 1);
  }
  Actor& AddActor(std::int32_t x, std::int32_t y, std::uint8_t sprite) {
    Actor* actor = NewActor(map_.Actors);
    actor->X = x;
    actor->Y = y;
    actor->SpriteIndex = sprite;
    actor->Map = &map_;
    return *actor;
  }
};

TEST_F(DrawTest, TheCameraAtTheOriginShowsCellsFromTheTopLeft) {
  LoadNumberedMap(40, 30);
  DrawMap(0, 0, map_);
  EXPECT_EQ(Pixel(0, 0), CellColour(0, 0));
  EXPECT_EQ(Pixel(15, 15), CellColour(0, 0));
  EXPECT_EQ(Pixel(16, 0), CellColour(1, 0));
  EXPECT_EQ(Pixel(319, 199), CellColour(19, 12)) << "row 12 is partly on screen";
}

TEST_F(DrawTest, ACameraInsideTheMapShiftsEveryCell) {
  LoadNumberedMap(40, 30);
  DrawMap(9, 9, map_);
  EXPECT_EQ(Pixel(0, 0), CellColour(0, 0));
  EXPECT_EQ(Pixel(7, 0), CellColour(1, 0));
  EXPECT_EQ(Pixel(0, 7), CellColour(0, 1));
  EXPECT_EQ(Pixel(319, 199), CellColour(20, 13)) << "13 rows and a part";
}

TEST_F(DrawTest, ACameraBeforeTheMapShowsItsCornerInsideTheScreen) {
  LoadNumberedMap(10, 6);
  DrawMap(-40, -20, map_);
  EXPECT_EQ(Pixel(39, 19), 0);
  EXPECT_EQ(Pixel(40, 20), CellColour(0, 0));
  EXPECT_EQ(Pixel(199, 115), CellColour(9, 5)) << "the map's last cell";
  EXPECT_EQ(Pixel(200, 115), 0);
  EXPECT_EQ(Pixel(199, 116), 0);
}

TEST_F(DrawTest, CamerasFarOffTheMapDrawNothing) {
  LoadNumberedMap(10, 6);
  for (auto [x, y] :
       {std::pair{-400, 0}, {0, -300}, {160, 0}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}}) {
    ScreenBuffer.fill(0);
    DrawMap(x, y, map_);
    EXPECT_EQ(std::count(ScreenBuffer.begin(), ScreenBuffer.end(), 0), kFrameBytes)
        << x << "," << y;
  }
}

TEST_F(DrawTest, LayersAreDrawnBottomUpEachWithItsActorsAndHiddenLayersShowNeither) {
  LoadNumberedMap(20, 13, 3);
  SetCell(map_, 2, 2, 1, 100);     // a tile on layer 1 over the actor of layer 0
  AddActor(32, 32, 20);            // layer 0, covered by layer 1
  AddActor(64, 32, 21).Layer = 1;  // layer 1
  AddActor(96, 32, 22).Layer = 3;  // past the map's layers
  DrawMap(0, 0, map_);
  EXPECT_EQ(Pixel(40, 40), SlotColour(0, 99));
  EXPECT_EQ(Pixel(70, 40), SlotColour(0, 21));
  EXPECT_EQ(Pixel(100, 40), CellColour(6, 2)) << "an actor past the last layer is never drawn";

  map_.Visible[1] = 0;
  DrawMap(0, 0, map_);
  EXPECT_EQ(Pixel(40, 40), SlotColour(0, 20)) << "the layer-0 actor shows";
  EXPECT_EQ(Pixel(70, 40), CellColour(4, 2)) << "hidden with its layer";
}

TEST_F(DrawTest, AnActorShowsSlotSpriteIndexPlusFrameUnwrappedAndNothingPastTheFilledSlots) {
  LoadNumberedMap(20, 13);
  map_.Cells.assign(map_.Cells.size(), 0);
  struct SlotCase {
    std::uint8_t spriteIndex, frame;
    int shown;  // the slot drawn, or -1 for nothing
  };
  const SlotCase cases[] = {
      {0, 0, 0},    {190, 7, 197},   // the first and the last filled slot
      {197, 1, -1}, {255, 0, -1},    // slots 198..255 are not cut
      {250, 6, -1}, {249, 7, -1},    // slot 256 would wrap to the filled slot 0
      {254, 6, -1}, {255, 255, -1},  // 260 would wrap to 4; 510 lies far past the table
  };
  for (const SlotCase& c : cases) {
    map_.Actors.Members.clear();
    ScreenBuffer.fill(0);
    AddActor(32, 0, c.spriteIndex).Frame = c.frame;
    DrawMap(0, 0, map_);
    std::uint8_t expected = c.shown < 0 ? 0 : SlotColour(0, c.shown);
    EXPECT_EQ(Pixel(40, 8), expected) << int(c.spriteIndex) << " + " << int(c.frame);
  }
}

TEST_F(DrawTest, ActorsOfNoBankOrHiddenDrawNothing) {
  LoadNumberedMap(20, 13);
  map_.Cells.assign(map_.Cells.size(), 0);
  AddActor(64, 0, 5).SpriteSet = 2;  // no such bank
  AddActor(96, 0, 5).Shown = 0;
  AddActor(128, 0, 5).SpriteSet = 1;
  DrawMap(0, 0, map_);
  EXPECT_EQ(Pixel(64, 0), 0);
  EXPECT_EQ(Pixel(96, 0), 0);
  EXPECT_EQ(Pixel(128, 0), SlotColour(0, 5)) << "bank 1, cut from the same sheet";
}

TEST_F(DrawTest, ActorScreenPositionsAreSigned16Bit) {
  LoadNumberedMap(20, 13);
  map_.Cells.assign(map_.Cells.size(), 0);
  AddActor(65536 + 10, -8, 3);
  DrawMap(0, 0, map_);
  EXPECT_EQ(Pixel(10, 0), SlotColour(0, 3));
  EXPECT_EQ(Pixel(10, 7), SlotColour(0, 3));
  EXPECT_EQ(Pixel(10, 8), 0) << "the top half lies above the screen";
}

}  // namespace
