// Actors: reading them, the controller registry, the actor step, walls and
// solid actors, staircases, routes, and finding an actor at a point.
#include <gtest/gtest.h>

#include <climits>

#include "script/engine.h"
#include "script/script.h"
#include "world/cells.h"
#include "world_fixture.h"

namespace {

// The tests build small worlds from map text, place actors in them, and drive these through
// MoveActor, through an actor's own Controller, or through WorldStep, which runs the actors of a
// map. They then compare position, facing, picture and script variables with values worked out by
// hand. Positions are in pixels and a cell is 16 pixels wide and high, so many expected numbers
// come from dividing by 16. The script engine and this counter are shared by the whole process, so
// SetUp resets both before each test.
int robotSteps = 0;
void Robot(Actor&) { ++robotSteps; }
void OtherRobot(Actor&) {}

class ActorTest : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    ResetScriptEngine();
    robotSteps = 0;
  }
  // A 10x10 map of one layer whose cells are all 0, with no actors.
  void LoadOpenMap(const char* layers = "1") {
    // The layer count is text because it goes straight into the map source. Tests that put actors
    // or staircases on higher layers must ask for enough of them.
    LoadWorld(std::string("#map\n  Width 10\n  Height 10\n  Layers ") + layers + "\n#end\n");
  }
  // Tests keep the returned reference while they add further actors, and compare its address
  // later, so the list must not move its members when it grows. The map pointer is set here
  // because WalkController refuses an actor without one.
  Actor& AddActor(std::int32_t x, std::int32_t y) {
    Actor* actor = NewActor(map_.Actors);
    actor->X = x;
    actor->Y = y;
    actor->Map = &map_;
    return *actor;
  }
  // Cell (x, y) of layer 0 becomes value 2, whose attribute word is `word`.
  void Wall(std::uint16_t x, std::uint16_t y, std::uint16_t word) {
    // Attributes belong to cell values, not to cells: a second call on the same map would also
    // change the word of the first wall.
    SetCell(map_, x, y, 0, 2);
    map_.Attr[2] = word;
  }
  // Evaluates any expression, assignments included, so tests use it both to set variables and to
  // read them.
  static std::string Script(const char* statement) { return EvaluateText(statement).str(); }
  // A script variable's value as a whole number.
  static std::string Number(const std::string& name) {
    return EvaluateText(Str255("ToIntStr(" + name + ")")).str();
  }
  static void Steps(Actor& actor, int n) {
    // Calls the controller directly, so the other actors of the map stand still meanwhile.
    for (int i = 0; i < n; ++i) actor.Controller(actor);
  }
};

TEST_F(ActorTest, SettingsAreReadFromEachActorBlock) {
  LoadWorld(
      "#map\n"
      "  #actor\n    X -40\n    Y 72\n    Layer 257\n    Sprite 1 300\n    StartFrame 5\n"
      "    Class Guard\n    Walk E2;S1\n    Script \"GUARD.TLK\"\n    Solid yes\n"
      "    MoveDelay 3\n  #end\n"
      "  #actor\n    Solid yes // but not quite\n  #end\n"
      "#end\n");
  ASSERT_EQ(map_.Actors.Members.size(), 2u);
  const Actor* first = &map_.Actors.Members.front();
  EXPECT_EQ(first->X, -40);
  EXPECT_EQ(first->Y, 72);
  // The layer is kept in 8 bits: 257 - 256 = 1. The sprite index below wraps the same way, 300 -
  // 256 = 44.
  EXPECT_EQ(first->Layer, 1);
  EXPECT_EQ(first->SpriteSet, 1);
  EXPECT_EQ(first->SpriteIndex, 44);
  EXPECT_EQ(first->Frame, 5);
  EXPECT_EQ(first->Class, "Guard");
  EXPECT_EQ(first->Walk, "E2;S1");
  // The quotes stay part of the value.
  EXPECT_EQ(first->Script, "\"GUARD.TLK\"");
  EXPECT_TRUE(first->Solid);
  // The stored delay is the setting plus one, which is why the second actor, without the setting,
  // has 1.
  EXPECT_EQ(first->MoveDelay, 4);
  EXPECT_EQ(first->Map, &map_);
  EXPECT_EQ(first->OnMove, nullptr);
  const Actor* second = &map_.Actors.Members.back();
  EXPECT_FALSE(second->Solid) << "only the exact value yes";
  EXPECT_EQ(second->X, 0);
  EXPECT_EQ(second->MoveDelay, 1);
  EXPECT_EQ(second->Facing, kFacingDown);
  EXPECT_EQ(second->Shown, 1);
}

TEST_F(ActorTest, ClassesFindTheirControllerByExactName) {
  // OtherRobot counts nothing, so robotSteps would stay 0 at the end if this first registration
  // were still in force.
  controllers_.Register(OtherRobot, "Robot");
  controllers_.Register(Robot, "Robot");  // replaces the first
  LoadWorld(
      "#map\n"
      "  #actor\n    Class Robot\n  #end\n"
      "  #actor\n    Class Robot // a remark leaves a blank behind\n  #end\n"
      "  #actor\n    Class Nobody\n  #end\n"
      "  #actor\n  #end\n"
      "#end\n");
  using Routine = void (*)(Actor&);
  std::vector<Routine> controllers;
  for (const Actor& actor : map_.Actors.Members) {
    // target gives null unless the controller holds a plain function of exactly this type, so a
    // wrapped routine would show up as nullptr in the comparison.
    const Routine* routine = actor.Controller.target<Routine>();
    controllers.push_back(routine ? *routine : nullptr);
  }
  EXPECT_EQ(controllers,
            (std::vector<Routine>{&Robot, &WalkController, &WalkController, &WalkController}));
  WorldStep(map_);
  WorldStep(map_);
  // Two world steps with one matching actor make 2. The class followed by a remark keeps its
  // trailing blank and so falls back to WalkController.
  EXPECT_EQ(robotSteps, 2);
}

TEST_F(ActorTest, AnActorWithoutRouteSnapsToTheGridAndAlternatesItsPictures) {
  LoadOpenMap();
  Actor& actor = AddActor(37, 20);
  std::string frames;
  for (int i = 0; i < 10; ++i) {
    Steps(actor, 1);
    frames += std::to_string(actor.Frame);
  }
  EXPECT_EQ(actor.X, 32);
  EXPECT_EQ(actor.Y, 16);
  // The picture changes on steps 1, 5 and 9, so each one lasts four steps. The position has
  // snapped down to multiples of 16: 37 to 32 and 20 to 16.
  EXPECT_EQ(frames, "1111000011");
}

TEST_F(ActorTest, FacingFollowsTheDirectionVerticalFirst) {
  struct Case {
    std::int16_t dx, dy;
    std::uint8_t facing, firstFrame;
  } cases[] = {{0, 1, 2, 0}, {0, -1, 8, 2},  {-1, 0, 4, 4}, {1, 0, 6, 6},
               {1, 1, 2, 0}, {-1, -1, 8, 2}, {0, 0, 6, 6}};
  LoadOpenMap();
  Actor& actor = AddActor(0, 0);
  for (const Case& c : cases) {
    // The last case has no direction and must keep this facing. In the diagonal cases Dy decides:
    // (1,1) faces down and (-1,-1) faces up.
    actor.Facing = kFacingRight;
    actor.Dx = c.dx;
    actor.Dy = c.dy;
    actor.StepCount = 1;  // no picture change on this step
    actor.Frame = 0;
    MoveActor(actor);
    EXPECT_EQ(actor.Facing, c.facing) << c.dx << "," << c.dy;
    EXPECT_EQ(actor.Frame, c.firstFrame) << c.dx << "," << c.dy;
  }
}

TEST_F(ActorTest, MoveDelayOneMovesEverySecondStep) {
  LoadOpenMap();
  Actor& actor = AddActor(0, 0);
  actor.MoveDelay = 2;  // the setting "MoveDelay 1"
  actor.Dx = 1;
  // With a stored delay of 2 the actor moves on steps 2, 4 and so on up to 30, which makes 15
  // pixels. Step 32 brings the sixteenth.
  for (int i = 0; i < 31; ++i) MoveActor(actor);
  EXPECT_EQ(actor.X, 15);
  MoveActor(actor);
  EXPECT_EQ(actor.X, 16) << "32 steps for a cell";
  // A delay of 0 is raised to 1, and the actor moves on this very step.
  actor.MoveDelay = 0;
  MoveActor(actor);
  EXPECT_EQ(actor.MoveDelay, 1);
  EXPECT_EQ(actor.X, 17);
}

TEST_F(ActorTest, EnteringACellRunsTheOnMoveBlockOnceWithTheCell) {
  LoadWorld(
      "#map\n"
      "  #actor\n    X 0\n    Y 16\n"
      "    #on_move\n      _expr Entered = Entered + 1\n      _expr Seen = ActMpX * 100 + ActMpY\n"
      "    #end\n  #end\n"
      "#end\n");
  Script("Entered = 0");
  Actor& actor = map_.Actors.Members.front();
  ASSERT_NE(actor.OnMove, nullptr);
  actor.Dx = 1;
  // X goes from 0 to 15, still column 0; the next pixel is the first of column 1.
  for (int i = 0; i < 15; ++i) MoveActor(actor);
  EXPECT_EQ(Number("Entered"), "0") << "moving within a cell runs nothing";
  MoveActor(actor);
  EXPECT_EQ(actor.X, 16);
  EXPECT_EQ(Number("Entered"), "1");
  // 1 * 100 + 1: the block already sees the new cell, so ActMpX and ActMpY must be set before it
  // runs.
  EXPECT_EQ(Number("Seen"), "101");
  EXPECT_EQ(Number("ActMpX"), "1");
  EXPECT_EQ(Number("ActMpY"), "1");
  for (int i = 0; i < 16; ++i) MoveActor(actor);
  EXPECT_EQ(Number("Entered"), "2");
}

TEST_F(ActorTest, WalkingLeftPastZeroStaysInCellZeroUntilMinusSixteen) {
  LoadOpenMap();
  Actor& actor = AddActor(0, 0);
  // A value no step here can produce, so finding it later proves that the variable was not
  // written.
  Script("ActMpX = 99");
  actor.Dx = -1;
  for (int i = 0; i < 15; ++i) MoveActor(actor);
  EXPECT_EQ(actor.X, -15);
  EXPECT_EQ(Number("ActMpX"), "99") << "-15 div 16 is still 0";
  MoveActor(actor);
  EXPECT_EQ(Number("ActMpX"), "-1");
}

TEST_F(ActorTest, PositionsAndStepCountsWrapAroundInsteadOfOverflowing) {
  LoadOpenMap();
  Actor& actor = AddActor(INT32_MAX, INT32_MIN);
  actor.Dx = 1;
  actor.Dy = -1;
  actor.StepCount = INT32_MAX;
  // A step count of INT32_MIN divided by -1 overflows in C++, so this pair is the hardest case for
  // the delay. The actor must still move.
  actor.MoveDelay = -1;
  MoveActor(actor);
  EXPECT_EQ(actor.StepCount, INT32_MIN);
  EXPECT_EQ(actor.X, INT32_MIN);
  EXPECT_EQ(actor.Y, INT32_MAX);
  EXPECT_TRUE(CanMove(map_, actor, true));
  EXPECT_FALSE(TakeStairs(map_, actor));
}

// One move from a fixed cell: the direction, the cell that gets the attribute word, and whether
// the move is allowed.
struct MoveCase {
  const char* what;
  std::int16_t dx, dy;
  std::uint16_t wallX, wallY, word;
  bool expected;
};

TEST_F(ActorTest, WallsBlockTheSideTheyFace) {
  // The actor stands at (32, 32), cell (2, 2).
  const MoveCase cases[] = {
      {"right into a left wall", 1, 0, 3, 2, kAttrWallLeft, false},
      {"right into a right wall", 1, 0, 3, 2, kAttrWallRight, true},
      {"left into a right wall", -1, 0, 1, 2, kAttrWallRight, false},
      {"left into a left wall", -1, 0, 1, 2, kAttrWallLeft, true},
      {"down into a top wall", 0, 1, 2, 3, kAttrWallTop, false},
      {"up into a bottom wall", 0, -1, 2, 1, kAttrWallBottom, false},
      {"up into a top wall", 0, -1, 2, 1, kAttrWallTop, true},
      {"diagonal, horizontal part blocked", 1, -1, 3, 2, kAttrWallLeft, false},
      {"diagonal, vertical part blocked", 1, -1, 2, 1, kAttrWallBottom, false},
      {"diagonal past a corner wall", 1, -1, 3, 1, 0xF000, true},
      {"standing still on a solid cell", 0, 0, 2, 2, 0xF000, true},
      {"an autohide cell is no wall", 1, 0, 3, 2, kAttrAutohide, true},
  };
  // A diagonal move tests the cell beside and the cell above or below separately. From (2,2) going
  // right and up these are (3,2) and (2,1); the corner cell (3,1) is not looked at. Each case
  // loads the map anew so that no earlier wall remains.
  for (const MoveCase& c : cases) {
    LoadOpenMap();
    Wall(c.wallX, c.wallY, c.word);
    Actor& actor = AddActor(32, 32);
    actor.Dx = c.dx;
    actor.Dy = c.dy;
    EXPECT_EQ(CanMove(map_, actor, false), c.expected) << c.what;
    EXPECT_EQ(actor.X, 32) << "the actor is not changed";
  }
}

TEST_F(ActorTest, TheMapBorderIsNoWall) {
  LoadOpenMap();
  // Cells outside the map read as value 0, so that value must carry no wall for this test to mean
  // anything.
  map_.Attr[0] = 0;
  Actor& actor = AddActor(0, 0);
  actor.Dx = -1;
  actor.Dy = -1;
  EXPECT_TRUE(CanMove(map_, actor, true));
  // 144 / 16 = 9, the last of ten columns, so the step right looks at column 10, outside the map.
  actor.X = 144;  // the last column
  actor.Dx = 1;
  EXPECT_TRUE(CanMove(map_, actor, true));
}

TEST_F(ActorTest, SolidActorsBlockOnlyMovesThatTestForThem) {
  LoadOpenMap("2");
  Actor& mover = AddActor(33, 32);
  Actor& other = AddActor(49, 32);
  mover.Dx = 1;  // the target is (34, 32)
  EXPECT_FALSE(ActorBlocks(map_, mover)) << "not solid";
  other.Solid = true;
  EXPECT_TRUE(ActorBlocks(map_, mover)) << "15 pixels right of the target";
  // The last argument turns the test for solid actors on; the same move is allowed without it.
  EXPECT_FALSE(CanMove(map_, mover, true));
  EXPECT_TRUE(CanMove(map_, mover, false));
  other.X = 50;
  EXPECT_FALSE(ActorBlocks(map_, mover)) << "16 pixels right";
  other.X = 34;
  other.Y = 47;
  EXPECT_TRUE(ActorBlocks(map_, mover)) << "15 pixels down";
  other.Y = 48;
  EXPECT_FALSE(ActorBlocks(map_, mover)) << "16 pixels down";
  other.Y = 32;
  other.Layer = 1;
  EXPECT_FALSE(ActorBlocks(map_, mover)) << "another layer";
  mover.Solid = true;
  other.Solid = false;
  other.Layer = 0;
  EXPECT_FALSE(ActorBlocks(map_, mover)) << "an actor never blocks itself";
}

TEST_F(ActorTest, AWalkerPassesThroughASolidActor) {
  LoadOpenMap();
  Actor& walker = AddActor(16, 32);
  walker.Walk = "E4";
  Actor& block = AddActor(48, 32);
  block.Solid = true;
  // Calling an empty std::function throws, so WorldStep has to skip this actor.
  block.Controller = nullptr;
  for (int i = 0; i < 65; ++i) WorldStep(map_);  // one step to take E4, 64 to walk it
  // 16 + 4 * 16 = 80, which takes the walker straight across the solid actor at 48.
  EXPECT_EQ(walker.X, 80);
}

// A staircase code, the actor's layer and direction before it, and the layer and position expected
// after it. A refused staircase must leave layer and position as they were.
struct StairsCase {
  const char* what;
  std::uint16_t code;
  std::uint8_t layer;
  std::int16_t dx, dy;
  bool taken;
  std::uint8_t endLayer;
  std::int32_t endX, endY;
};

TEST_F(ActorTest, StaircasesMoveOneLayerAndOneCellOn) {
  // The actor's top-left corner is at (37, 40): its centre cell is (2, 3),
  // and it snaps to (32, 48).
  const StairsCase cases[] = {
      {"up moving left", kCodeUpstairs, 0, -1, 0, true, 1, 16, 32},
      {"up moving right", kCodeUpstairs, 1, 1, 0, true, 2, 48, 32},
      {"up standing", kCodeUpstairs, 0, 0, 0, true, 1, 32, 32},
      {"down moving down", kCodeDownstairs, 2, 0, 1, true, 1, 32, 80},
      {"down moving up", kCodeDownstairs, 1, 0, -1, true, 0, 32, 48},
      {"down moving diagonally", kCodeDownstairs, 1, 1, 1, true, 0, 48, 64},
      {"down from layer 0", kCodeDownstairs, 0, 1, 0, false, 0, 37, 40},
      {"up from layer 255", kCodeUpstairs, 255, 1, 0, false, 255, 37, 40},
      {"no staircase", 0, 1, 1, 0, false, 1, 37, 40},
  };
  for (const StairsCase& c : cases) {
    LoadOpenMap("4");
    Actor& actor = AddActor(37, 40);
    actor.Layer = c.layer;
    SetCell(map_, 2, 3, c.layer, 9);
    // The extra bit checks that the staircase code is picked out of the word rather than compared
    // with the whole of it.
    map_.Attr[9] = static_cast<std::uint16_t>(kAttrAutohide | c.code);
    // Layer 255 lies past the map: its cells read 0, so give value 0 the code too.
    if (c.layer >= map_.Layers) map_.Attr[0] = c.code;
    actor.Dx = c.dx;
    actor.Dy = c.dy;
    // The centre (45,48) gives the snapped place (32,48). Up then takes 16 from Y and down adds
    // 16, and the direction adds one more cell. Dx goes before Dy: the diagonal case ends at
    // (48,64), not at Y 80. Layers 0 and 255 are refused at their ends, where an 8-bit layer would
    // wrap.
    EXPECT_EQ(TakeStairs(map_, actor), c.taken) << c.what;
    EXPECT_EQ(actor.Layer, c.endLayer) << c.what;
    EXPECT_EQ(actor.X, c.endX) << c.what;
    EXPECT_EQ(actor.Y, c.endY) << c.what;
    if (c.taken) {
      // The OR is 0 only when both parts are 0: taking a staircase stops the actor.
      EXPECT_EQ(actor.Dx | actor.Dy, 0) << c.what;
    }
  }
}

// Steps a route and writes the position after each of the given steps.
std::string Trace(Actor& actor, std::initializer_list<int> at) {
  std::string trace;
  // The count runs on from one target to the next, so the targets are totals from the start and
  // must be in rising order.
  int step = 0;
  for (int target : at) {
    for (; step < target; ++step) actor.Controller(actor);
    trace += "(" + std::to_string(actor.X) + "," + std::to_string(actor.Y) + ")";
  }
  return trace;
}

TEST_F(ActorTest, RoutesRepeatTheirCommandsCellByCell) {
  struct RouteCase {
    const char* walk;
    const char* trace;
  } cases[] = {
      // E2 takes step 1 and moves on steps 2..33; S1 is taken on step 34.
      {"E2;S1", "(64,32)(64,48)(96,48)"},
      {"e2;s1", "(64,32)(64,48)(96,48)"},
      // An unknown letter starts the route again, so S1 is never reached:
      // one cell east every 18 steps (one to take E1, 16 to walk it, one
      // for X3).
      {"E1;X3;S1", "(62,32)(77,32)(106,32)"},
      // A blank before the letter is an unknown letter as well.
      {" E1", "(32,32)(32,32)(32,32)"},
      // 16 x 4097 cells wrap to 16 pixels in 16 bits: one cell north, one
      // west, and again.
      {"N4097;W1", "(17,16)(16,1)(0,-14)"},
      {"", "(32,32)(32,32)(32,32)"},
  };
  for (const RouteCase& c : cases) {
    LoadOpenMap();
    Actor& actor = AddActor(32, 32);
    actor.Walk = c.walk;
    // For "E2;S1" these are the steps on which the first E2, the S1 and the second E2 end: 1 + 32,
    // then 1 + 16, then 1 + 32 again.
    EXPECT_EQ(Trace(actor, {33, 50, 83}), c.trace) << c.walk;
  }
}

TEST_F(ActorTest, AWallAheadDropsTheRouteCommand) {
  LoadOpenMap();
  // Without this wall E3 would carry the actor from 32 to 80.
  Wall(4, 2, kAttrWallLeft);
  Actor& actor = AddActor(32, 32);
  actor.Walk = "E3";
  std::int32_t furthest = 0;
  for (int i = 0; i < 100; ++i) {
    Steps(actor, 1);
    // The greatest X of all steps is kept because the final position alone would not show a pixel
    // gained and lost again.
    furthest = std::max(furthest, actor.X);
  }
  EXPECT_EQ(furthest, 49) << "one pixel toward the wall, then snapped back";
  EXPECT_GE(actor.X, 48);
}

TEST_F(ActorTest, ActorAtFindsTheFirstActorWhoseSquareHoldsThePoint) {
  LoadOpenMap("2");
  Actor& first = AddActor(10, 10);
  Actor& second = AddActor(20, 20);
  Actor& upper = AddActor(20, 20);
  upper.Layer = 1;
  // The squares run from X to X + 15, here 10 to 25 and 20 to 35. Both hold 22, so the earlier
  // actor in the list wins; 26 is only in the second.
  EXPECT_EQ(ActorAt(22, 22, 0, map_), &first);
  EXPECT_EQ(ActorAt(26, 26, 0, map_), &second);
  EXPECT_EQ(ActorAt(35, 35, 0, map_), &second);
  EXPECT_EQ(ActorAt(36, 20, 0, map_), nullptr);
  EXPECT_EQ(ActorAt(9, 10, 0, map_), nullptr);
  EXPECT_EQ(ActorAt(26, 26, 1, map_), &upper);
  // Subtracting an actor's position from INT32_MIN does not fit in 32 bits, so the search must not
  // wrap round to a match.
  EXPECT_EQ(ActorAt(INT32_MIN, INT32_MIN, 0, map_), nullptr);
}

// The precondition of the walking controller is checked in the test builds.
TEST(ActorDeathTest, WalkingAnActorWithoutAMapIsCaught) {
  Actor actor;
  // The call runs in a child process, which must die with this message on its error output.
  EXPECT_DEATH(WalkController(actor), "WalkController on an actor without a map");
}

}  // namespace
