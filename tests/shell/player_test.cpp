// The player's controller: the camera and its clamps, the arrow keys and
// cell alignment, walls, solid actors and stairs, and roof hiding.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "input/keyboard.h"
#include "shell/engine.h"
#include "shell/player.h"
#include "tests/shell/player_fixture.h"
#include "world/cells.h"

namespace {

class PlayerTest : public PlayerWorldFolder {
 protected:
  // An empty map of the given size with one player at (x, y).
  Actor& LoadPlayerMap(int width, int height, std::int32_t x, std::int32_t y, int layers = 1,
                       const std::string& more = "") {
    LoadWorld("#map\n  Width " + std::to_string(width) + "\n  Height " + std::to_string(height) +
              "\n  Layers " + std::to_string(layers) + "\n" + more +
              "  #actor\n    Class Player\n    X " + std::to_string(x) + "\n    Y " +
              std::to_string(y) + "\n  #end\n#end\n");
    return map_.Actors.Members.front();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) WorldStep(map_);
  }
};

// Map sizes are in cells of 16 pixels, positions and expected camera values in pixels.
struct CameraCase {
  int width, height;
  std::int32_t x, y;
  std::int32_t cameraX, cameraY;
};

TEST_F(PlayerTest, TheCameraCentresOnThePlayerAndStaysOnTheMap) {
  const CameraCase cases[] = {
      {40, 30, 160, 96, 9, 5},
      {40, 30, 16, 96, 0, 5},
      {40, 30, 624, 464, 320, 280},  // 640 - 319 - 1 and 480 - 199 - 1
      {20, 13, 160, 192, 0, 8},      // exactly one screen wide: CameraX stays 0
      {20, 13, 304, 0, 0, 0},
      {10, 6, 144, 80, 0, 0},  // smaller than the screen: the first clamp wins
  };
  for (const CameraCase& c : cases) {
    LoadPlayerMap(c.width, c.height, c.x, c.y);
    Steps(1);
    EXPECT_EQ(world_.CameraX, c.cameraX) << c.width << "x" << c.height << " at " << c.x;
    EXPECT_EQ(world_.CameraY, c.cameraY) << c.width << "x" << c.height << " at " << c.y;
  }
}

// With CentreSmallMap a side smaller than the screen is centred wherever
// the player stands; a side at least as large keeps the rules above.
TEST_F(PlayerTest, CentreSmallMapCentresOnlyTheSidesSmallerThanTheScreen) {
  const CameraCase cases[] = {
      {12, 8, 0, 0, -64, -36},  // (192 - 320) div 2, (128 - 200) div 2
      {12, 8, 176, 112, -64, -36},  {12, 30, 176, 96, -64, 5},  // only across: down as without it
      {12, 30, 176, 464, -64, 280}, {40, 12, 160, 176, 9, -4},  // only down: (192 - 200) div 2
      {20, 13, 304, 192, 0, 8},  // one screen wide exactly: as without it
      {10, 6, 144, 80, -80, -52},   {1, 1, 0, 0, -152, -92},
  };
  for (const CameraCase& c : cases) {
    LoadPlayerMap(c.width, c.height, c.x, c.y, 1, "  CentreSmallMap 1\n");
    Steps(1);
    EXPECT_EQ(world_.CameraX, c.cameraX) << c.width << "x" << c.height << " at " << c.x;
    EXPECT_EQ(world_.CameraY, c.cameraY) << c.width << "x" << c.height << " at " << c.y;
  }
  // 0 is off, and so is a value that reads as no number: the far clamp
  // of the rules then puts the small map's far edge at the screen's.
  for (const char* off : {"  CentreSmallMap 0\n", "  CentreSmallMap yes\n"}) {
    LoadPlayerMap(12, 8, 176, 112, 1, off);
    Steps(1);
    EXPECT_EQ(world_.CameraX, 192 - 319 - 1) << off;
    EXPECT_EQ(world_.CameraY, 128 - 199 - 1) << off;
  }
}

TEST_F(PlayerTest, TheCameraCentresOnTheClipRectInForce) {
  LoadPlayerMap(40, 30, 160, 96);
  ClipRect = {0, 159, 0, 99};
  Steps(1);
  EXPECT_EQ(world_.CameraX, 160 - 79 + 8);
  EXPECT_EQ(world_.CameraY, 96 - 49 + 8);
}

TEST_F(PlayerTest, ArrowKeysSetTheDirectionDownAndRightWinning) {
  struct KeyCase {
    std::initializer_list<ScanCode> keys;
    std::int16_t dx, dy;
  } cases[] = {
      {{}, 0, 0},
      {{kKeyUp}, 0, -1},
      {{kKeyDown}, 0, 1},
      {{kKeyUp, kKeyDown}, 0, 1},
      {{kKeyLeft, kKeyRight}, 1, 0},
      {{kKeyLeft}, -1, 0},
      {{kKeyUp, kKeyRight}, 1, -1},
  };
  for (const KeyCase& c : cases) {
    // (32, 32) is aligned on both axes, so the first step can take the keys.
    Actor& player = LoadPlayerMap(10, 10, 32, 32);
    Hold(c.keys);
    Steps(1);
    EXPECT_EQ(player.Dx, c.dx) << c.keys.size();
    EXPECT_EQ(player.Dy, c.dy) << c.keys.size();
  }
}

TEST_F(PlayerTest, AMoveThatHasStartedGoesOnToTheNextCell) {
  Actor& player = LoadPlayerMap(10, 10, 32, 32);
  Hold({kKeyRight});
  Steps(6);
  EXPECT_EQ(player.X, 37);
  Hold({});
  // Eleven more steps finish the cell with no key held: 37 + 11 = 48, the next multiple of 16,
  // where the direction is dropped.
  Steps(11);
  EXPECT_EQ(player.X, 48);
  EXPECT_EQ(player.Dx, 0);
  Steps(5);
  EXPECT_EQ(player.X, 48);
}

TEST_F(PlayerTest, RightPressedWhileMovingDownKeepsFacingDown) {
  Actor& player = LoadPlayerMap(10, 10, 32, 32);
  Hold({kKeyDown});
  Steps(4);
  // At Y 35 the player is between rows but still aligned in X, so right is accepted while Dy stays
  // 1.
  Hold({kKeyRight});
  Steps(1);
  EXPECT_EQ(player.Dx, 1);
  EXPECT_EQ(player.Dy, 1);
  EXPECT_EQ(player.Facing, kFacingDown);
}

TEST_F(PlayerTest, ABlockedAxisStopsADiagonalMoveOnBoth) {
  Actor& player = LoadPlayerMap(10, 10, 32, 32);
  SetCell(map_, 3, 2, 0, 2);
  // The wall is on the edge that a player leaving cell (2, 2) to the right must cross.
  map_.Attr[2] = kAttrWallLeft;
  Hold({kKeyUp, kKeyRight});
  Steps(20);
  EXPECT_EQ(player.X, 32);
  EXPECT_EQ(player.Y, 32);
  EXPECT_EQ(player.Facing, kFacingUp);
  Hold({kKeyUp});
  Steps(17);  // one step to take the key, 16 to walk
  EXPECT_EQ(player.Y, 16) << "straight up is free";
}

TEST_F(PlayerTest, ASolidActorBlocksThePlayer) {
  LoadWorld(
      "#map\n  Width 10\n  Height 10\n"
      "  #actor\n    Class Player\n    X 32\n    Y 32\n  #end\n"
      "  #actor\n    X 48\n    Y 32\n    Solid yes\n  #end\n"
      "  #actor\n    X 32\n    Y 48\n  #end\n#end\n");
  Actor& player = map_.Actors.Members.front();
  Hold({kKeyRight});
  Steps(10);
  EXPECT_EQ(player.X, 32);
  Hold({kKeyDown});
  Steps(17);
  EXPECT_EQ(player.Y, 48) << "an actor that is not solid is walked through";
}

TEST_F(PlayerTest, AStaircaseTakesThePlayerToTheLayerAbove) {
  Actor& player = LoadPlayerMap(10, 10, 32, 32, 2);
  SetCell(map_, 3, 2, 0, 7);
  map_.Attr[7] = kCodeUpstairs;
  Hold({kKeyRight});
  Steps(9);  // X reaches 40, whose centre lies in cell 3
  // From the stair's cell (3, 2) the player lands one cell right and one up, at (4, 1), hence X 64
  // and Y 16.
  EXPECT_EQ(player.Layer, 1);
  EXPECT_EQ(player.X, 64);
  EXPECT_EQ(player.Y, 16);
}

TEST_F(PlayerTest, ARoofHidesTheLayersAboveAndShowsThemAgainOutside) {
  Actor& player = LoadPlayerMap(10, 10, 32, 32, 3);
  SetCell(map_, 2, 2, 1, 5);  // value 5 keeps the default autohide
  Steps(1);
  EXPECT_EQ(map_.Visible, (std::array<std::uint8_t, 4>{1, 0, 0, 0}));
  Hold({kKeyRight});
  Steps(9);  // the centre reaches cell 3 at X = 40
  EXPECT_EQ(player.X, 40);
  EXPECT_EQ(map_.Visible, (std::array<std::uint8_t, 4>{1, 1, 1, 1}));
  // The next step takes X to 41, whose centre 49 is still in cell 3, so the new roof on layer 2
  // hides from there up.
  player.Layer = 1;
  SetCell(map_, 3, 2, 2, 5);
  Steps(1);
  EXPECT_EQ(map_.Visible, (std::array<std::uint8_t, 4>{1, 1, 0, 0}));
}

TEST_F(PlayerTest, OnTheTopLayerThereIsNothingToHide) {
  Actor& player = LoadPlayerMap(10, 10, 32, 32, 4);
  player.Layer = 3;
  map_.Attr[0] = kAttrAutohide;  // the value read above layer 3
  Steps(1);
  EXPECT_EQ(map_.Visible, (std::array<std::uint8_t, 4>{1, 1, 1, 1}));
}

TEST_F(PlayerTest, WithTwoPlayersTheCameraFollowsTheLaterOne) {
  LoadWorld(
      "#map\n  Width 40\n  Height 30\n"
      "  #actor\n    Class Player\n    X 160\n    Y 96\n  #end\n"
      "  #actor\n    Class Player\n    X 320\n    Y 192\n  #end\n#end\n");
  Hold({kKeyLeft});
  Steps(17);
  EXPECT_EQ(map_.Actors.Members.front().X, 144);
  EXPECT_EQ(map_.Actors.Members.back().X, 304);
  EXPECT_EQ(world_.CameraX, 304 - 151);
  EXPECT_EQ(world_.CameraY, 192 - 91);
}

}  // namespace
