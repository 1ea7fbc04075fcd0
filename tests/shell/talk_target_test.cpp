// Talking to the actor in front of the player: which actor the probe
// finds, the debug log line it writes, and the conversation it starts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "input/timer.h"
#include "shell/game.h"
#include "shell/talk_target.h"
#include "talk/conversation.h"
#include "tests/world/world_fixture.h"

namespace {

// Checks which actor or spot a probe in front of the player picks, by loading small maps and
// reading back what the probe leaves behind. Each test builds a map whose first actor is the
// player, turns that player, calls ProbeTalkTarget and compares DEBUG.INF with the expected text.
// Conversation text arrives through a callback in the shared list shown, so a test can tell a
// target that was merely logged from one that spoke. Both records accumulate, so they are emptied
// between cases where a leftover would spoil the next comparison.
std::vector<std::string> shown;  // every text line the conversation showed

void RecordText(const TextList& lines) {
  for (const Str255& line : lines) shown.push_back(line.str());
}

// Binary mode keeps the "\r\n" line ends that the expected texts spell out. The tests call this
// while the log is still open, so a line has to reach the file as soon as the probe has written
// it.
std::string ReadLog() {
  std::ifstream in("DEBUG.INF", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TalkTarget : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    // The key state is global and outlives a fixture, so a key left down by one test would still
    // be down in the next.
    KeyState.fill(0);
    shown.clear();
    // The scripts in these tests hold only text lines, so RecordText does the work and the choice
    // callback just fills its place.
    game_.TalkPresentation = {RecordText, ChooseOnConsole};
    CreateDebugLog(game_);
  }
  void TearDown() override {
    CloseDebugLog(game_);
    WorldFolder::TearDown();
  }
  // A map with the player first and the given actor blocks after it.
  Actor& LoadActors(const std::string& player, const std::string& others) {
    LoadWorld("#map\n Width 20\n Height 20\n Layers 2\n #actor\n  Class Player\n" + player +
              " #end\n" + others + "#end\n");
    // The player's block is written first, so the front member is the player. The reference points
    // into the loaded map: take a new one after every load.
    return map_.Actors.Members.front();
  }
  static std::string ActorBlock(const std::string& body) { return " #actor\n" + body + " #end\n"; }

  Game game_;  // its presentation records, its debug log is DEBUG.INF
};

// An empty log means that the probe found nobody; a found target is logged even when it has no
// conversation to run.
struct ProbeCase {
  const char* what;
  std::int32_t x, y;
  std::uint8_t facing;
  std::string target;  // the other actor's settings
  std::string log;     // the expected DEBUG.INF
};

// The log line holds the class, the second Sprite number, the script name and a digit for the
// facing, laid out as on a numeric keypad: 6 right, 4 left, 2 down, 8 up. Facing right from X 32,
// the next tile starts at 48 and the probe point is at 56, so guards at X 48 and at X 56 are both
// hit.
TEST_F(TalkTarget, TheProbePointFindsTheActorInFrontOnTheSameLayer) {
  const std::string guard = "  Class Guard\n  Sprite 1 3\n";
  const ProbeCase cases[] = {
      {"facing right", 32, 48, kFacingRight, guard + "  X 48\n  Y 48\n",
       "Talk Target: Guard; 3; ; 6\r\n"},
      {"facing left", 32, 48, kFacingLeft, guard + "  X 16\n  Y 48\n",
       "Talk Target: Guard; 3; ; 4\r\n"},
      {"facing down", 32, 48, kFacingDown, guard + "  X 32\n  Y 64\n",
       "Talk Target: Guard; 3; ; 2\r\n"},
      {"facing up, not aligned", 32, 48, kFacingUp, guard + "  X 30\n  Y 35\n",
       "Talk Target: Guard; 3; ; 8\r\n"},
      // The probe point lies 8 pixels into the next tile: an actor whose
      // square starts there is found, in each direction.
      {"right, at the probe point", 32, 48, kFacingRight, guard + "  X 56\n  Y 48\n",
       "Talk Target: Guard; 3; ; 6\r\n"},
      {"left, at the probe point", 32, 48, kFacingLeft, guard + "  X 24\n  Y 48\n",
       "Talk Target: Guard; 3; ; 4\r\n"},
      {"down, at the probe point", 32, 48, kFacingDown, guard + "  X 32\n  Y 72\n",
       "Talk Target: Guard; 3; ; 2\r\n"},
      {"up, at the probe point", 32, 48, kFacingUp, guard + "  X 32\n  Y 40\n",
       "Talk Target: Guard; 3; ; 8\r\n"},
      {"on another layer", 32, 48, kFacingRight, guard + "  X 48\n  Y 48\n  Layer 1\n", ""},
      {"behind the player", 32, 48, kFacingLeft, guard + "  X 48\n  Y 48\n", ""},
      {"a missing conversation file", 32, 48, kFacingRight,
       guard + "  X 48\n  Y 48\n  Script \"NONE.TLK\"\n", "Talk Target: Guard; 3; NONE.TLK; 6\r\n"},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Reopening empties the log, so each case is compared with its own line only.
    CloseDebugLog(game_);
    CreateDebugLog(game_);
    Actor& player = LoadActors("  X " + std::to_string(c.x) + "\n  Y " + std::to_string(c.y) + "\n",
                               ActorBlock(c.target));
    player.Facing = c.facing;
    ProbeTalkTarget(game_, player);
    EXPECT_EQ(ReadLog(), c.log);
    // No guard here has a script file that exists, so even a logged target must show no text.
    EXPECT_TRUE(shown.empty());
  }
}

// The second actor is level with the player and the first is 8 pixels higher, yet the first wins:
// order in the map decides, not the better fit.
TEST_F(TalkTarget, OfTwoActorsAtTheProbePointTheEarlierIsTaken) {
  Actor& player =
      LoadActors("  X 32\n  Y 48\n", ActorBlock("  Class First\n  X 48\n  Y 40\n") +
                                         ActorBlock("  Class Second\n  X 48\n  Y 48\n"));
  player.Facing = kFacingRight;
  ProbeTalkTarget(game_, player);
  ProbeTalkTarget(game_, player);
  EXPECT_EQ(ReadLog(), "Talk Target: First; 0; ; 6\r\nTalk Target: First; 0; ; 6\r\n")
      << "one line per probe";
}

TEST_F(TalkTarget, AnExistingScriptFileIsRunAsAConversationAndTheTicksAreDropped) {
  WriteText("GUARD.TLK", "#node main\n\\Halt!\n\\Who goes there?\n#end\n");
  Actor& player = LoadActors("  X 32\n  Y 48\n",
                             ActorBlock("  Class Guard\n  X 32\n  Y 64\n  Script \"GUARD.TLK\"\n"));
  // A value other than zero, so that the check for 0 below proves the conversation reset the
  // count.
  TickCount = 40;
  ProbeTalkTarget(game_, player);
  EXPECT_EQ(ReadLog(), "Talk Target: Guard; 0; GUARD.TLK; 2\r\n");
  EXPECT_EQ(shown, (std::vector<std::string>{"Halt!", "Who goes there?"}));
  EXPECT_EQ(TickCount, 0);
}

// A spot with a Script line is found as an actor is, where no actor stands,
// and logged by its Name with the sprite index 0; its conversation runs.
TEST_F(TalkTarget, ASpotWithAScriptIsTalkedToWhereNoActorStands) {
  WriteText("SIGN.TLK", "#node main\n\\North: the mill.\n#end\n");
  const std::string sign =
      " #spot\n  X 48\n  Y 48\n  Name \"Old sign\"\n  Script \"SIGN.TLK\"\n #end\n";
  // The first target found settles the matter, even if it has nothing to say: the guard without a
  // script keeps the sign silent, and so does the earlier spot whose file is missing.
  struct SpotCase {
    const char* what;
    std::string blocks;  // after the player's
    std::uint8_t facing;
    std::string log;
    std::vector<std::string> shown;
    bool hideActors = false;  // every actor but the player hidden, as ShowActor does
  } cases[] = {
      {"the sign in front",
       sign,
       kFacingRight,
       "Talk Target: Old sign; 0; SIGN.TLK; 6\r\n",
       {"North: the mill."}},
      {"an actor on the sign comes first",
       sign + ActorBlock("  Class Guard\n  Sprite 0 5\n  X 48\n  Y 48\n"),
       kFacingRight,
       "Talk Target: Guard; 5; ; 6\r\n",
       {}},
      {"a hidden actor there does not",
       sign + ActorBlock("  Class Guard\n  X 48\n  Y 48\n"),
       kFacingRight,
       "Talk Target: Old sign; 0; SIGN.TLK; 6\r\n",
       {"North: the mill."},
       true},
      {"behind the player", sign, kFacingLeft, "", {}},
      {"on another layer",
       " #spot\n  X 48\n  Y 48\n  Layer 1\n  Script \"SIGN.TLK\"\n #end\n",
       kFacingRight,
       "",
       {}},
      {"without a Name it is Spot, an empty Script is logged",
       " #spot\n  X 48\n  Y 48\n  Script\n #end\n",
       kFacingRight,
       "Talk Target: Spot; 0; ; 6\r\n",
       {}},
      {"without a Script line Ctrl passes it by",
       " #spot\n  X 48\n  Y 48\n  Name Plate\n  #on_step\n   _expr x = 1\n  #end\n #end\n",
       kFacingRight,
       "",
       {}},
      {"of two spots there the earlier",
       " #spot\n  X 48\n  Y 40\n  Name First\n  Script \"NONE.TLK\"\n #end\n" + sign,
       kFacingRight,
       "Talk Target: First; 0; NONE.TLK; 6\r\n",
       {}},
  };
  for (const SpotCase& c : cases) {
    SCOPED_TRACE(c.what);
    CloseDebugLog(game_);
    CreateDebugLog(game_);
    // Unlike the actor cases above, some of these do run a conversation, and its lines would
    // otherwise carry over into the next case.
    shown.clear();
    Actor& player = LoadActors("  X 32\n  Y 48\n", c.blocks);
    for (Actor& actor : map_.Actors.Members) {
      // Compared by address, so the player stays shown whatever the other actors are called.
      if (c.hideActors && &actor != &player) actor.Shown = 0;
    }
    player.Facing = c.facing;
    ProbeTalkTarget(game_, player);
    EXPECT_EQ(ReadLog(), c.log);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(TalkTarget, TheLogIsEmptiedWhenCreated) {
  WriteDebugLog(game_, "old line");
  // Closed before reading, then created again over the existing file, which must drop the old line
  // and not append to it.
  CloseDebugLog(game_);
  EXPECT_EQ(ReadLog(), "old line\r\n");
  CreateDebugLog(game_);
  EXPECT_EQ(ReadLog(), "");
}

}  // namespace
