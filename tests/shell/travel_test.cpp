// Games of several maps: exits walked onto from every side and to the same
// map, arrivals (the player put, facing kept, camera, MapFile, "#on_enter"),
// maps found again as they were left, and the world functions of scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "tests/fault_of.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "script/engine.h"
#include "script/script.h"
#include "shell/engine.h"
#include "shell/player.h"
#include "shell/requests.h"
#include "shell/travel.h"
#include "shell/world_functions.h"
#include "tests/shell/player_fixture.h"
#include "tests/shell/round_trip.h"
#include "world/cells.h"

namespace {

// The first map: 20 by 13 cells, the player, a solid guard named Tom, a
// walker, and a door at (48, 48) to the second map. Cell (1, 1) holds 7.
std::string FirstMap(int x, int y) {
  // Script GetCell takes the layer first, then column and row, so GetCell(0, 1, 1) reads the cell
  // that SetUp sets to 7. The counter entered1 tells how often the map was arrived on, which tells
  // a real arrival from merely staying on the map.
  return "#map\n  Width 20\n  Height 13\n"
         "  #actor\n    Class Player\n    X " +
         std::to_string(x) + "\n    Y " + std::to_string(y) +
         "\n  #end\n"
         "  #actor\n    Class Guard\n    Name Tom\n    X 96\n    Y 96\n    Solid yes\n  #end\n"
         "  #actor\n    Class Walker\n    X 16\n    Y 160\n    Walk E4;W4\n  #end\n"
         "  #exit\n    X 48\n    Y 48\n    Map \"MAP2.DEF\"\n    ToX 320\n    ToY 240\n  #end\n"
         "  #on_enter\n    _expr entered1 = entered1 + 1\n    _expr seen = GetCell(0, 1, 1)\n"
         "  #end\n#end\n";
}

// The second map, 40 by 30: its door at the place where the first map's
// door puts the player leads back onto the first map's door.
constexpr const char* kSecondMap =
    "#map\n  Width 40\n  Height 30\n  TileSetFileName \"TILES2.PCX\"\n"
    "  #actor\n    Class Player\n  #end\n"
    "  #exit\n    X 320\n    Y 240\n    Map \"MAP1.DEF\"\n    ToX 48\n    ToY 48\n  #end\n"
    "  #on_enter\n    _expr entered2 = entered2 + 1\n    _expr where = MapFile\n  #end\n#end\n";

// Plays a game without its main loop. Start writes the first map and arrives on it, Hold sets the
// keys, and Step does the work of one engine step, including any move to another map. Scripts are
// run through Eval and their variables read back through Var.
class Travel : public PlayerWorldFolder {
 protected:
  // The script engine is global, so it is reset here: counters left by an earlier test would
  // otherwise spoil checks such as entered1 being 1.
  void SetUp() override {
    PlayerWorldFolder::SetUp();
    ResetScriptEngine();
    WriteSheet("TILES1.PCX");
    // The second tile set: one colour in all 256 palette entries.
    std::vector<std::uint8_t> pixels(16 * 16, 1);
    // 256 entries of three bytes make 768, all of one value, so a test can recognise this palette
    // by finding 768 equal bytes.
    std::vector<std::uint8_t> grey(768, 160);
    WritePcx("TILES2.PCX", 16, 16, pixels, grey.data());
    std::vector<std::uint8_t> cells(20 * 13, 0);
    // Cells lie row by row, so column 1 of row 1 is at 1 * 20 + 1 = 21.
    cells[1 * 20 + 1] = 7;
    WriteBytes("MAP1.MAP", cells);
    WriteText("MAP2.DEF", kSecondMap);
  }
  void TearDown() override {
    // The functions are built on the game, so they go before it.
    functions_.reset();
    game_.reset();
    PlayerWorldFolder::TearDown();
  }
  // A new game on the first map with the player at (x, y).
  void Start(int x = 32, int y = 48, const std::string& first = "") {
    // With a map text given, x and y are not used: the text itself places the player, or leaves it
    // at the default place.
    WriteText("MAP1.DEF", first.empty() ? FirstMap(x, y) : first);
    // Assigning game_ destroys the old game when a test starts a second one, so the functions
    // built on that game must be gone first.
    functions_.reset();
    game_ = NewGame();
    functions_ = std::make_unique<WorldFunctions>(*game_);
    // The map is made current before the arrival, because its #on_enter runs during the arrival
    // and calls functions that act on the current map.
    game_->Maps.Enter("MAP1.DEF");
    ArriveAtStart(*game_, Str255("MAP1.DEF"));
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The player's place is taken before the world moves, so that the requests can tell a player
      // that has just come onto an exit or spot from one that was standing there already.
      std::optional<PlayerPlace> before = PlayerPlaceNow(*game_);
      WorldStep(game_->Maps.Current());
      CarryOutStepRequests(*game_, before);
      // Checked after each single step, so the states passed through in the middle of a walk are
      // covered too, not only the one a test ends on.
      ExpectSavesAndLoadsBack(*game_);
    }
  }
  // Gives the result as text: a number has two decimals, as in "1.00", and a call with wrong
  // arguments gives the empty text.
  static std::string Eval(const std::string& statement) {
    return EvaluateText(Str255(statement)).str();
  }
  // A variable that no script has set yet is expected to read 0, which several tests use to show
  // that a block has not run.
  static double Var(const char* name) { return GlobalScriptEngine().FindVariable(name).number; }
  // Looks the map up on each call. A reference kept across a move still means the map that was
  // left, so call this again after a move.
  TileMap& current() { return game_->Maps.Current(); }
  Actor& player() { return *CurrentPlayer(*game_); }
  // An actor without a Name is found by its class, as "Walker" is. The actor must be on the
  // current map, since the result is not checked for null.
  Actor& actor(const char* name) { return *ActorNamed(current().Actors, name); }

  // Declared before functions_, since members are destroyed in reverse order and the functions
  // must go first.
  std::unique_ptr<Game> game_;
  std::unique_ptr<WorldFunctions> functions_;
};

TEST_F(Travel, TheFirstArrivalNamesTheMapAndRunsItsOnEnterWithTheMapCurrent) {
  Start();
  EXPECT_EQ(Eval("MapFile"), "MAP1.DEF");
  EXPECT_EQ(Var("entered1"), 1);
  EXPECT_EQ(Var("seen"), 7) << "its functions act on it";
  EXPECT_EQ(game_->CameraX, 0) << "the camera waits for the first step, as before";
}

TEST_F(Travel, AnExitFiresWhenThePlayerWalksOntoItFromAnySide) {
  struct Approach {
    int x, y;
    ScanCode key;
    std::uint8_t facing;
  } cases[] = {{32, 48, kKeyRight, kFacingRight},
               {64, 48, kKeyLeft, kFacingLeft},
               {48, 32, kKeyDown, kFacingDown},
               {48, 64, kKeyUp, kFacingUp}};
  // Each start is one cell of 16 pixels from the door. The first step only reads the key and the
  // next 16 move a pixel each, so from x = 32 the player is at 47 after 16 steps and at 48 after
  // 17.
  for (const Approach& c : cases) {
    // Without this the second approach would find entered2 at 2.
    ResetScriptEngine();
    Start(c.x, c.y);
    Hold({c.key});
    Step(16);
    EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF") << "one pixel short of the door";
    Step(1);
    ASSERT_EQ(current().DefFileName.str(), "MAP2.DEF") << c.x << "," << c.y;
    EXPECT_EQ(player().X, 320);
    EXPECT_EQ(player().Y, 240);
    // The bitwise or is 0 only when both parts are 0.
    EXPECT_EQ(player().Dx | player().Dy, 0) << "standing still";
    EXPECT_EQ(player().Facing, c.facing);
    EXPECT_EQ(game_->CameraX, 320 - 151) << "the camera follows at once";
    EXPECT_EQ(game_->CameraY, 240 - 91);
    EXPECT_EQ(Eval("where"), "MAP2.DEF") << "MapFile as the exit wrote it";
    EXPECT_EQ(Var("entered2"), 1);
  }
}

TEST_F(Travel, EachArrivalSetsThePaletteOfTheMapsTileSet) {
  Start();
  const auto& palette = platform::headless::Screen().palette;
  // The second round comes to maps that are already loaded, so it fails if the palette is set only
  // when a map is loaded.
  for (int visit = 0; visit < 2; ++visit) {
    Eval("GoToMap(\"MAP1.DEF\", 0, 0, 0)");
    Step(1);
    EXPECT_NE(palette[0], palette[767]) << "the first tile set's ramp";
    Eval("GoToMap(\"MAP2.DEF\", 0, 0, 0)");
    Step(1);
    EXPECT_EQ(std::count(palette.begin(), palette.end(), palette[0]), 768) << "the grey one";
    // A palette of zeros would also count 768 equal bytes; this rules it out.
    EXPECT_NE(palette[0], 0);
  }
}

TEST_F(Travel, AStaircaseThatLandsThePlayerOnAnExitTakesItThrough) {
  WriteText("TILES1.ATR", "3 upstairs nohide\n");
  // Two layers of 20 by 13 cells, layer 0 first, so the stairs' index 3 * 20 + 3 = 63 lies in
  // layer 0.
  std::vector<std::uint8_t> cells(20 * 13 * 2, 0);
  cells[3 * 20 + 3] = 3;  // stairs up at column 3, row 3 of layer 0: they land on (64, 32)
  WriteBytes("STAIRS.MAP", cells);
  Start(
      16, 48,
      "#map\n  Width 20\n  Height 13\n  Layers 2\n  MapFileName \"STAIRS.MAP\"\n"
      "  #actor\n    Class Player\n  #end\n"
      "  #exit\n    X 64\n    Y 32\n    Layer 1\n    Map \"MAP2.DEF\"\n    ToX 64\n  #end\n#end\n");
  // The map text gives the player no place, and Start does not use its x and y with such a text,
  // so the player is put here.
  PlaceActor(player(), 16, 48, 0);
  Hold({kKeyRight});
  // One step reads the key and 23 move, from x = 16 to 39. The next step reaches 40, half a cell
  // before column 3 begins at 48, and there the stairs take the player. The exit must fire in that
  // same step, although the player was put on it rather than walking there.
  Step(24);
  ASSERT_EQ(current().DefFileName.str(), "MAP1.DEF") << "one step short of the stairs";
  Step(1);
  EXPECT_EQ(current().DefFileName.str(), "MAP2.DEF");
  EXPECT_EQ(player().X, 64);
}

TEST_F(Travel, AnExitWhereThePlayerWasPutWaitsUntilItHasWalkedOffAndOnAgain) {
  Start();
  Hold({kKeyRight});
  Step(17);
  ASSERT_EQ(current().DefFileName.str(), "MAP2.DEF");
  Hold({});
  Step(40);
  EXPECT_EQ(current().DefFileName.str(), "MAP2.DEF") << "put on the door back: no bounce";
  Hold({kKeyRight});
  // The player goes from 320 to 335 in these 16 steps. The next step reaches 336 and reads the
  // left key there, so 16 more are needed to come back to 320: 33 in all, of which the two calls
  // make 32.
  Step(16);
  Hold({kKeyLeft});
  Step(16);
  ASSERT_EQ(current().DefFileName.str(), "MAP2.DEF") << "off and back on the same step: not yet";
  Step(1);
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF");
  EXPECT_EQ(player().X, 48);
  EXPECT_EQ(player().Facing, kFacingLeft);
  Hold({});
  Step(40);
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF") << "put on the first door: no bounce";
  // One arrival by Start and one by the door back.
  EXPECT_EQ(Var("entered1"), 2);
}

TEST_F(Travel, AnExitWithoutAMapMovesThePlayerOnTheSameMap) {
  Start(0, 0,
        "#map\n  #actor\n    Class Player\n  #end\n  #exit\n    X 16\n    ToX 160\n    ToY 96\n"
        "  #end\n  #on_enter\n    _expr entered1 = entered1 + 1\n  #end\n#end\n");
  // Kept to show that the move stays in the same map object, while #on_enter still runs again as
  // for any arrival.
  TileMap* map = &current();
  Hold({kKeyRight});
  Step(17);
  EXPECT_EQ(&current(), map);
  EXPECT_EQ(player().X, 160);
  EXPECT_EQ(player().Y, 96);
  EXPECT_EQ(Var("entered1"), 2);
  EXPECT_EQ(Eval("MapFile"), "MAP1.DEF");
}

TEST_F(Travel, AMapLeftEarlierIsFoundAsItWasLeft) {
  Start();
  Step(30);  // the walker is part-way along its first leg
  Actor& walker = actor("Walker");
  // Copied as a number, because the actor itself moves on in the step that carries out the move.
  std::int32_t walkerX = walker.X;
  auto route = walker.Vars;
  ASSERT_GT(walkerX, 16);
  EXPECT_EQ(Eval("SetCell(0, 2, 2, 9)"), "0.00");
  EXPECT_EQ(Eval("ShowActor(\"Tom\", 0)"), "1.00");
  EXPECT_EQ(Eval("GoToMap(\"MAP2.DEF\", 64, 64, 0)"), "1.00");
  // The world moves before the request is carried out, so the walker goes one pixel further here.
  // The 50 steps on the second map do not touch it, and the step that comes back moves the second
  // map's world, not this one: hence walkerX + 1 below.
  Step(1);
  ASSERT_EQ(current().DefFileName.str(), "MAP2.DEF");
  Step(50);
  EXPECT_EQ(Eval("GoToMap(\"MAP1.DEF\", 32, 48, 0)"), "1.00");
  Step(1);
  ASSERT_EQ(current().DefFileName.str(), "MAP1.DEF");
  // This GetCell takes column, row and then layer, unlike the script function, which takes the
  // layer first.
  EXPECT_EQ(GetCell(current(), 2, 2, 0), 9);
  EXPECT_EQ(actor("Tom").Shown, 0);
  EXPECT_EQ(actor("Walker").X, walkerX + 1) << "moved only by the step that ended with the move";
  EXPECT_EQ(actor("Walker").Vars[0], route[0]);
}

TEST_F(Travel, AMoveAskedForIsMadeOnlyWhenTheStepOrConversationHasEnded) {
  Start();
  EXPECT_EQ(Eval("GoToMap(\"MAP2.DEF\", 64, 80, 0)"), "1.00");
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF");
  CarryOutRequests(*game_);  // as after a conversation
  EXPECT_EQ(current().DefFileName.str(), "MAP2.DEF");
  EXPECT_EQ(player().Y, 80);
  // The sum runs both calls in one statement, and 2.00 shows that both were accepted. The later
  // one replaces the earlier.
  EXPECT_EQ(Eval("GoToMap(\"MAP1.DEF\", 16, 16, 0) + GoToMap(\"MAP1.DEF\", 32, 32, 0)"), "2.00");
  Step(1);
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF");
  EXPECT_EQ(player().X, 32) << "the last move asked for";
  // A file that does not exist is refused at once with 0.00, so no request is left for the step.
  EXPECT_EQ(Eval("GoToMap(\"NOWHERE.DEF\", 0, 0, 0)"), "0.00");
  Step(1);
  EXPECT_EQ(player().X, 32) << "nothing happens";
}

TEST_F(Travel, AMapThatCannotBeEnteredIsFatalNamingTheFile) {
  WriteText("EMPTY.DEF", "#map\n  #actor\n    Class Guard\n  #end\n#end\n");
  WriteText("BROKEN.DEF", "no map here\n");
  const std::pair<const char*, const char*> cases[] = {
      {"EMPTY.DEF", "cannot load EMPTY.DEF: it has no actor of class \"Player\""},
      {"BROKEN.DEF", "cannot load BROKEN.DEF: it has no #map block"},
  };
  for (const auto& [file, report] : cases) {
    // A new game for each file, since the fault breaks off the step of the one before.
    Start();
    Eval(std::string("GoToMap(\"") + file + "\", 0, 0, 0)");
    // The request is only noted by GoToMap; the map is loaded, and the fault raised, when the step
    // carries it out.
    EXPECT_EQ(FaultOf([&] { Step(1); }), report) << file;
  }
}

TEST_F(Travel, TheFunctionsReadAndChangeTheCurrentMapOrGiveTheEmptyTextForWrongArguments) {
  Start();
  const std::pair<const char*, const char*> cases[] = {
      {"GetCell(0, 1, 1)", "7.00"},
      {"GetCell(0, 19, 12)", "0.00"},  // the far corner
      {"GetCell(0, 20, 1)", "-1.00"},  // outside on each side and layer
      {"GetCell(0, 1, 13)", "-1.00"},
      {"GetCell(0, -1, 1)", "-1.00"},
      {"GetCell(1, 1, 1)", "-1.00"},
      {"GetCell(\"0\", 1, 1)", ""},  // a text for a number
      {"GetCell(0, 1.5, 1)", ""},    // not a whole number
      {"GetCell(0, 1)", ""},         // too few, too many
      {"GetCell(0, 1, 1, 1)", ""},
      {"SetCell(0, 1, 1, 8)", "7.00"},  // the old value
      {"GetCell(0, 1, 1)", "8.00"},
      {"SetCell(0, 1, 1, 256)", ""},  // values are 0..255
      {"SetCell(0, 1, 1, -1)", ""},
      {"SetCell(0, 20, 0, 5)", "-1.00"},  // outside: nothing changed
      {"SetCell(0, 1, 1)", ""},
      {"GetCell(0, 1, 1)", "8.00"},
      {"ShowActor(\"Tom\", 0)", "1.00"},
      {"ShowActor(\"Nobody\", 0)", "0.00"},
      {"ShowActor(\"Tom\", 2)", ""},
      {"ShowActor(Tom, 1)", ""},  // a variable holding a number
      {"ShowActor(\"Tom\")", ""},
      {"PlaceActor(\"Nobody\", 0, 0, 0)", "0.00"},
      {"PlaceActor(\"Walker\", 0, 0, 256)", ""},
      {"PlaceActor(\"Walker\", 0, 0)", ""},
      {"GoToMap(1, 0, 0, 0)", ""},
      {"GoToMap(\"\", 0, 0, 0)", "0.00"},
      {"GoToMap(\"MAP2.DEF\", 0, 0)", ""},
  };
  // The rows run in order on one game and build on each other. Cell (1, 1) becomes 8 once, and the
  // later GetCell shows that the refused SetCell calls left it so. The empty text means wrong
  // arguments, -1.00 a cell outside the map, and 0.00 from the other functions a name that was not
  // found.
  for (const auto& [statement, value] : cases) EXPECT_EQ(Eval(statement), value) << statement;
  EXPECT_FALSE(game_->AskedMove) << "no move was asked for";
}

TEST_F(Travel, AHiddenActorIsNotDrawnDoesNotBlockAndCannotBeTalkedTo) {
  Start(80, 96);
  Actor& tom = actor("Tom");
  // The player stands at x = 80, one cell left of Tom at 96, so a step to the right would run into
  // him. The block is asked about for the direction set here.
  player().Dx = 1;
  EXPECT_TRUE(ActorBlocks(current(), player()));
  EXPECT_EQ(ActorAt(100, 100, 0, current()), &tom);
  Eval("ShowActor(\"Tom\", 0)");
  EXPECT_FALSE(ActorBlocks(current(), player()));
  EXPECT_EQ(ActorAt(100, 100, 0, current()), nullptr);
  Eval("ShowActor(\"Tom\", 1)");
  EXPECT_TRUE(ActorBlocks(current(), player()));
}

TEST_F(Travel, PlaceActorRestartsAWalkersRouteAndPutsThePlayerWithoutFiringAnExit) {
  Start();
  // E4 is four cells, or 64 pixels at one a step, so by step 70 the walker has turned to W4.
  Step(70);  // the walker is on its way back
  ASSERT_EQ(actor("Walker").Dx, -1);
  EXPECT_EQ(Eval("PlaceActor(\"Walker\", 64, 32, 0)"), "1.00");
  Actor& walker = actor("Walker");
  EXPECT_EQ(walker.X, 64);
  EXPECT_EQ(walker.Y, 32);
  Step(1);
  EXPECT_EQ(walker.Dx, 1) << "its route starts again from its first command, E4";
  EXPECT_EQ(Eval("PlaceActor(\"Player\", 48, 48, 0)"), "1.00");
  // The player stands on the door for these steps; a door that looked only at the place, not at
  // how the player came there, would fire.
  Step(5);
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF") << "put on the door";
}

// The first map with spots: a plate at (64, 48) that counts the steps onto
// it and marks cell (5, 5), one on layer 1 at (80, 48), and one that
// shares the door's place (48, 48) and notes the order with the door's map.
std::string SpotMap(const std::string& more = "") {
  // The text in `more` goes into the block of the spot on the door, after its order line, so a
  // test can let that spot ask for a move or put the player elsewhere.
  return "#map\n  Width 20\n  Height 13\n  Layers 2\n  MapFileName \"TWO.MAP\"\n"
         "  #actor\n    Class Player\n    X 32\n    Y 48\n  #end\n"
         "  #spot\n    X 64\n    Y 48\n    Name Plate\n    #on_step\n"
         "      _expr plate = plate + 1\n      _expr marked = SetCell(0, 5, 5, 9)\n"
         "    #end\n  #end\n"
         "  #spot\n    X 80\n    Y 48\n    Layer 1\n    #on_step\n      _expr upper = 1\n"
         "    #end\n  #end\n"
         "  #spot\n    X 48\n    Y 48\n    #on_step\n      _expr order = order * 10 + 1\n" +
         more +
         "    #end\n  #end\n"
         "  #exit\n    X 48\n    Y 48\n    Map \"MAP2.DEF\"\n    ToX 64\n    ToY 64\n  "
         "#end\n#end\n";
}

class SpotTravel : public Travel {
 protected:
  void StartSpots(const std::string& more = "") {
    WriteBytes("TWO.MAP", std::vector<std::uint8_t>(20 * 13 * 2, 0));
    // Replaces the second map written by SetUp. Each block appends a digit to order: the spot's 1
    // and then this map's 2 give 12, while the other way round would give 21.
    WriteText("MAP2.DEF",
              "#map\n  #actor\n    Class Player\n  #end\n"
              "  #on_enter\n    _expr order = order * 10 + 2\n  #end\n#end\n");
    Start(0, 0, SpotMap(more));
  }
  // One cell on from standing: the key read on the first step, then 16
  // steps of a pixel, the last `left` of them left out.
  void WalkCell(ScanCode key, int left = 0) {
    // The key is let go after one step, so the player stops at the end of the cell instead of
    // starting on the next. A move once begun runs to its end without the key, which is why a test
    // that passes `left` can finish it with Step alone.
    Hold({key});
    Step(1);
    Hold({});
    Step(16 - left);
  }
};

TEST_F(SpotTravel, AMoveThatEndsOnASpotRunsItsOnStepOnceTillThePlayerStepsOnAgain) {
  StartSpots();
  // One cell above the plate, so that walking down comes onto it without crossing the door at (48,
  // 48).
  Eval("PlaceActor(\"Player\", 64, 32, 0)");
  WalkCell(kKeyDown, 1);
  EXPECT_EQ(Var("plate"), 0) << "one pixel short";
  Step(1);
  EXPECT_EQ(Var("plate"), 1);
  EXPECT_EQ(GetCell(current(), 5, 5, 0), 9) << "its functions act on the map";
  Step(40);
  EXPECT_EQ(Var("plate"), 1) << "standing on it runs nothing more";
  // Walks off the plate to (80, 48) on layer 0. A spot counts only for a player on its own layer.
  WalkCell(kKeyRight);
  EXPECT_EQ(Var("upper"), 0) << "the spot at (80, 48) lies on layer 1";
  WalkCell(kKeyLeft);
  EXPECT_EQ(Var("plate"), 2) << "off and on again";
}

TEST_F(SpotTravel, BeingPutOnASpotRunsNothingTillThePlayerStepsOffAndOn) {
  StartSpots();
  EXPECT_EQ(Eval("PlaceActor(\"Player\", 64, 48, 0)"), "1.00");
  Step(20);
  EXPECT_EQ(Var("plate"), 0) << "put by PlaceActor";
  // Asks for the map the player is already on, at the place where it stands: an arrival, not a
  // walk onto the spot.
  Eval("GoToMap(\"MAP1.DEF\", 64, 48, 0)");
  Step(20);
  EXPECT_EQ(Var("plate"), 0) << "put by a move to the map";
  WalkCell(kKeyRight);
  WalkCell(kKeyLeft);
  EXPECT_EQ(Var("plate"), 1);
}

TEST_F(SpotTravel, ASpotWhereAnExitIsRunsFirstThenTheExit) {
  StartSpots();
  WalkCell(kKeyRight);
  EXPECT_EQ(Var("order"), 12) << "the spot's block, then the door's map's #on_enter";
  EXPECT_EQ(current().DefFileName.str(), "MAP2.DEF");
}

TEST_F(SpotTravel, ASpotThatMovesOrPutsThePlayerTakesThePlaceOfTheExit) {
  StartSpots("      _expr gone = GoToMap(\"MAP1.DEF\", 160, 96, 0)\n");
  WalkCell(kKeyRight);
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF") << "its own move is made, not the door's";
  EXPECT_EQ(player().X, 160);
  // Still 1, so the second map's #on_enter, which would have made it 12, did not run.
  EXPECT_EQ(Var("order"), 1);
  // The script variables are not reset by a new start, so order has to be read before this.
  StartSpots("      _expr put = PlaceActor(\"Player\", 96, 96, 0)\n");
  WalkCell(kKeyRight);
  // Further steps, to show that the door is not merely taken late.
  Step(5);
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF") << "put elsewhere: the door is not taken";
  EXPECT_EQ(player().Y, 96);
}

// A map that counts its loads: its directive runs on each (once for
// every lookup of a setting that passes it).
constexpr const char* kCountedMap =
    "#map\n  Width 20\n  Height 13\n  _expr loads = loads + 1\n"
    "  #actor\n    Class Player\n  #end\n#end\n";

TEST_F(Travel, EveryNameOfAMapsFileIsThatOneMapUnderItsFirstName) {
  WriteText("COUNTED.DEF", kCountedMap);
  // A real folder for the names that pass through "sub"; there is none called "none", and that
  // name must lead to the map all the same.
  std::filesystem::create_directory("sub");
  std::filesystem::create_symlink("COUNTED.DEF", "LINKED.DEF");
  std::filesystem::create_hard_link("COUNTED.DEF", "HARD.DEF");
  Start();
  // The first name used is deliberately not the plainest one: MapFile must go on giving
  // "./COUNTED.DEF" whichever name leads back.
  ASSERT_EQ(Eval("GoToMap(\"./COUNTED.DEF\", 16, 16, 0)"), "1.00");
  Step(1);
  double loads = Var("loads");
  ASSERT_GT(loads, 0);
  // A map loaded again would have 0 in this cell, so the 9 shows that the changed map itself was
  // found.
  EXPECT_EQ(Eval("SetCell(0, 3, 3, 9)"), "0.00");
  for (const char* name :
       {"COUNTED.DEF", "sub/../COUNTED.DEF", ".//COUNTED.DEF", "sub/./../COUNTED.DEF",
        "none/../COUNTED.DEF", "LINKED.DEF", "HARD.DEF", "sub/../LINKED.DEF"}) {
    // Leaves the map each time, so that the next name has to find it among the maps kept.
    Eval("GoToMap(\"MAP1.DEF\", 32, 48, 0)");
    Step(1);
    ASSERT_EQ(Eval("MapFile"), "MAP1.DEF");
    ASSERT_EQ(Eval(std::string("GoToMap(\"") + name + "\", 16, 32, 0)"), "1.00") << name;
    Step(1);
    EXPECT_EQ(Var("loads"), loads) << name << ": loaded again";
    EXPECT_EQ(Eval("GetCell(0, 3, 3)"), "9.00") << name << ": the changed cell lost";
    EXPECT_EQ(Eval("MapFile"), "./COUNTED.DEF") << name;
    // The first arrival was at y = 16, so 32 shows that the move under this name was made.
    EXPECT_EQ(player().Y, 32) << name;
  }
  // The first map and this one: eight further names have added no entry.
  EXPECT_EQ(game_->Maps.Entries().size(), 2u);
}

TEST_F(Travel, NamesOutsideTheGameFolderAreRefusedByGoToMapAndExits) {
  Start();
  // This name and the next both lead to the MAP2.DEF that exists in the game folder, one from the
  // root and one by going up and back in. They are refused for leaving the folder on the way, not
  // because the file is missing.
  std::string own = std::filesystem::absolute("MAP2.DEF").string();
  std::string above = "../" + std::filesystem::current_path().filename().string() + "/MAP2.DEF";
  for (const std::string& name : {own, above, std::string("sub/../../MAP2.DEF"),
                                  std::string("/etc/passwd"), std::string("MAP2.DEF/")}) {
    EXPECT_EQ(Eval("GoToMap(\"" + name + "\", 0, 0, 0)"), "0.00") << name;
  }
  EXPECT_FALSE(game_->AskedMove);

  // A door out of the folder is not gone through: one line, and it waits
  // until the player has stepped off it and on again.
  Start(32, 48,
        "#map\n  Width 20\n  Height 13\n  #actor\n    Class Player\n    X 32\n    Y 48\n"
        "  #end\n  #exit\n    X 48\n    Y 48\n    Map \"" +
            own + "\"\n  #end\n#end\n");
  testing::internal::CaptureStderr();
  Hold({kKeyRight});
  Step(16);
  // Let go one pixel before the door. With the key still down, the step that reaches 48 would also
  // read it and walk on, and the player would not stay on the door.
  Hold({});
  Step(1);
  // Standing on the refused door must not repeat the line, so the text captured holds it just
  // once.
  Step(30);
  std::string once = testing::internal::GetCapturedStderr();
  EXPECT_EQ(once, "engine: cannot go to " + own + ": it lies outside the game folder\n");
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF");
  EXPECT_EQ(player().X, 48);
  testing::internal::CaptureStderr();
  Hold({kKeyRight});
  // Off and back takes 33 steps: one to read the key, 16 to x = 64, where the left key is read,
  // and 16 back to 48.
  Step(16);
  Hold({kKeyLeft});
  Step(17);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), once) << "on again: refused again";
  // Only the first map: a refused target is not added to the maps kept.
  EXPECT_EQ(game_->Maps.Entries().size(), 1u);
}

// The first map with two layers: a layer 2 is one it lacks.
constexpr const char* kTwoLayers =
    "#map\n  Width 20\n  Height 13\n  Layers 2\n  MapFileName \"TWO.MAP\"\n"
    "  #actor\n    Class Player\n    X 32\n    Y 48\n  #end\n"
    "  #actor\n    Class Walker\n    X 16\n    Y 160\n    Walk E4;W4\n  #end\n"
    "  #exit\n    X 48\n    Y 48\n    Map \"MAP2.DEF\"\n    ToLayer 1\n  #end\n#end\n";

TEST_F(Travel, PlaceActorRefusesALayerTheMapLacksAsAWrongArgument) {
  WriteBytes("TWO.MAP", std::vector<std::uint8_t>(20 * 13 * 2, 0));
  Start(0, 0, kTwoLayers);
  EXPECT_EQ(Eval("PlaceActor(\"Walker\", 64, 32, 1)"), "1.00");
  EXPECT_EQ(actor("Walker").Layer, 1);
  // Layers count from 0, so this map has 0 and 1. The last call shows that the layer is checked
  // before the name: an unknown actor with a good layer would give 0.00.
  for (const char* call : {"PlaceActor(\"Walker\", 0, 0, 2)", "PlaceActor(\"Walker\", 0, 0, 255)",
                           "PlaceActor(\"Nobody\", 0, 0, 2)"}) {
    EXPECT_EQ(Eval(call), "") << call;
  }
  EXPECT_EQ(actor("Walker").X, 64) << "left where it was";
  EXPECT_EQ(actor("Walker").Layer, 1);
}

TEST_F(Travel, AMoveToALayerTheTargetLacksIsDroppedWithALine) {
  WriteBytes("TWO.MAP", std::vector<std::uint8_t>(20 * 13 * 2, 0));
  Start(0, 0, kTwoLayers);
  // Asked from the two-layer map for the one-layer map: checked on arrival.
  EXPECT_EQ(Eval("GoToMap(\"MAP2.DEF\", 64, 64, 1)"), "1.00");
  testing::internal::CaptureStderr();
  // GoToMap accepted the layer because the target is looked at only now. The failed move leaves
  // the player on the old map and prints a line instead of stopping the game.
  Step(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "engine: cannot go to MAP2.DEF: it has no layer 1\n");
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF");
  EXPECT_EQ(Var("entered2"), 0) << "not arrived";
  // The request is used up even though it failed, so it is not tried again, and its line not
  // printed again, on each later step.
  EXPECT_FALSE(game_->AskedMove);
  // To a layer the current map has, on the same map, as a door does.
  EXPECT_EQ(Eval("GoToMap(\"MAP1.DEF\", 64, 64, 2)"), "1.00");
  testing::internal::CaptureStderr();
  Step(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "engine: cannot go to MAP1.DEF: it has no layer 2\n");
  EXPECT_EQ(player().X, 32);
  // The door to MAP2.DEF's layer 1 waits like one the player was put on.
  PlaceActor(player(), 48, 32, 0);
  testing::internal::CaptureStderr();
  Hold({kKeyDown});
  // From (48, 32) this ends one pixel above the door. The first of the 20 steps below reaches it
  // and the others stand on it, and still only one line is printed.
  Step(16);
  Hold({});
  Step(20);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "engine: cannot go to MAP2.DEF: it has no layer 1\n");
  EXPECT_EQ(current().DefFileName.str(), "MAP1.DEF");
  // The same map on a layer it has: the earlier refusals do not keep the player from going there.
  EXPECT_EQ(Eval("GoToMap(\"MAP2.DEF\", 64, 64, 0)"), "1.00");
  Step(1);
  EXPECT_EQ(Var("entered2"), 1);
  EXPECT_EQ(player().X, 64);
}

}  // namespace
