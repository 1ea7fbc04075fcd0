// Talking to the actor in front of the player: which actor the probe
// finds, the debug log line it writes, and the conversation it starts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "input/timer.h"
#include "shell/engine.h"
#include "shell/talk_target.h"
#include "talk/conversation.h"
#include "tests/world/world_fixture.h"

namespace {

std::vector<std::string> shown;  // every text line the conversation showed

void RecordText(const TextList& lines) {
  for (const Str255& line : lines) shown.push_back(line.str());
}

std::string ReadLog() {
  std::ifstream in("DEBUG.INF", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TalkTarget : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    KeyState.fill(0);
    shown.clear();
    TalkPresentation = {RecordText, ChooseOnConsole};
    CreateDebugLog();
  }
  void TearDown() override {
    CloseDebugLog();
    TalkPresentation = kConsolePresentation;
    WorldFolder::TearDown();
  }
  // A map with the player first and the given actor blocks after it.
  Actor& LoadActors(const std::string& player, const std::string& others) {
    LoadWorld("#map\n Width 20\n Height 20\n Layers 2\n #actor\n  Class Player\n" + player +
              " #end\n" + others + "#end\n");
    return map_.Actors.Members.front();
  }
  static std::string ActorBlock(const std::string& body) { return " #actor\n" + body + " #end\n"; }
};

struct ProbeCase {
  const char* what;
  std::int32_t x, y;
  std::uint8_t facing;
  std::string target;  // the other actor's settings
  std::string log;     // the expected DEBUG.INF
};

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
    CloseDebugLog();
    CreateDebugLog();
    Actor& player = LoadActors("  X " + std::to_string(c.x) + "\n  Y " + std::to_string(c.y) + "\n",
                               ActorBlock(c.target));
    player.Facing = c.facing;
    ProbeTalkTarget(player);
    EXPECT_EQ(ReadLog(), c.log);
    EXPECT_TRUE(shown.empty());
  }
}

TEST_F(TalkTarget, OfTwoActorsAtTheProbePointTheEarlierIsTaken) {
  Actor& player =
      LoadActors("  X 32\n  Y 48\n", ActorBlock("  Class First\n  X 48\n  Y 40\n") +
                                         ActorBlock("  Class Second\n  X 48\n  Y 48\n"));
  player.Facing = kFacingRight;
  ProbeTalkTarget(player);
  ProbeTalkTarget(player);
  EXPECT_EQ(ReadLog(), "Talk Target: First; 0; ; 6\r\nTalk Target: First; 0; ; 6\r\n")
      << "one line per probe";
}

TEST_F(TalkTarget, AnExistingScriptFileIsRunAsAConversationAndTheTicksAreDropped) {
  WriteText("GUARD.TLK", "#node main\n\\Halt!\n\\Who goes there?\n#end\n");
  Actor& player = LoadActors("  X 32\n  Y 48\n",
                             ActorBlock("  Class Guard\n  X 32\n  Y 64\n  Script \"GUARD.TLK\"\n"));
  TickCount = 40;
  ProbeTalkTarget(player);
  EXPECT_EQ(ReadLog(), "Talk Target: Guard; 0; GUARD.TLK; 2\r\n");
  EXPECT_EQ(shown, (std::vector<std::string>{"Halt!", "Who goes there?"}));
  EXPECT_EQ(TickCount, 0);
}

TEST_F(TalkTarget, TheLogIsEmptiedWhenCreated) {
  WriteDebugLog("old line");
  CloseDebugLog();
  EXPECT_EQ(ReadLog(), "old line\r\n");
  CreateDebugLog();
  EXPECT_EQ(ReadLog(), "");
}

}  // namespace
