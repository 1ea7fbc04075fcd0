// The bundled game end to end: engine-replay plays Brookfield from a copy
// of the built data folder with the scripted keys beside this test, and the
// frames are compared with reviewed pictures in golden/. Set
// GAME_GOLDEN_UPDATE=1 to write new pictures after a deliberate change to
// the game (and look at each before keeping it); a mismatch leaves what
// was shown in the build folder for comparison.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/run_command.h"
#include "tests/temp_folder.h"
#include "video/pngio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kQuestEnd = 199500;  // virtual milliseconds: after the last key of quest.keys
constexpr int kTourEnd = 119000;   // after the last key of tour.keys

class GameReplay : public testing::Test {
 protected:
  void SetUp() override { CopyFixtures(BUILD_ROOT "/game/data", dir_.path()); }

  // Plays a keys file of this folder until the virtual time, writing the
  // frames shown at the given times into the named PNG files, and the
  // sounds into SOUND.LOG of the game's folder.
  void Play(const std::string& keys, int until,
            const std::vector<std::pair<int, std::string>>& snaps = {}) {
    std::string command = "cd '" + dir_.str() +
                          "' && '" BUILD_ROOT "/tools/engine-replay' --keys '" + TEST_FIXTURES "/" +
                          keys + "' --until " + std::to_string(until) + " --sound-log SOUND.LOG";
    for (const auto& [time, name] : snaps)
      command += " --snap " + std::to_string(time) + "=" + name;
    ASSERT_EQ(RunCommand(command).status, 0) << command;
  }

  std::string Text(const char* name) const { return dir_.Read(name); }
  std::string DebugLog() const { return Text("DEBUG.INF"); }

  // Compares a snapshot with the reviewed picture of the same name.
  void ExpectShotMatches(const std::string& name) const {
    const fs::path shot = dir_ / name;
    const fs::path golden = fs::path(TEST_FIXTURES) / "golden" / name;
    if (std::getenv("GAME_GOLDEN_UPDATE") != nullptr) {
      fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(fs::exists(golden)) << golden << " is missing";
    PngPicture shown = ReadPng(shot.string());
    PngPicture kept = ReadPng(golden.string());
    ASSERT_TRUE(shown.indexed && kept.indexed);
    EXPECT_EQ(shown.palette8, kept.palette8) << name << ": the palette differs";
    if (shown.width != kept.width || shown.height != kept.height || shown.pixels != kept.pixels) {
      const fs::path drawn = fs::path(BUILD_ROOT) / ("shown_" + name);
      fs::copy_file(shot, drawn, fs::copy_options::overwrite_existing);
      ADD_FAILURE() << "the frame differs from " << golden << "; what was shown is in " << drawn;
    }
  }

  TempFolder dir_{"game_replay"};
};

// Moments of quest.keys and the reviewed pictures of them.
struct Moment {
  const char* what;
  int time;  // virtual milliseconds
  const char* picture;
};

const Moment kMoments[] = {
    // Walking north across the square: the view follows the hero.
    {"WalkThroughTheVillage", 11000, "walk.png"},
    // Facing Hilde inside her hall: under its roof the roofs and the
    // treetops (layers 2 and 3) are not drawn.
    {"UnderARoofTheLayersAboveAreHidden", 23900, "roof.png"},
    // Up the inn's stairs, facing Old Tobias on the upper floor (layer 2):
    // only the inn's own roof (layer 3) is hidden, the other roofs show.
    {"TheStaircaseLeadsToTheAttic", 59300, "attic.png"},
    // Space, then the menu's first choice: the hint for where the story
    // stands, Tobias having asked about the lilies not yet seen.
    {"SpaceMenuChoiceGivesTheHintForTheStory", 63150, "hint.png"},
    // Through the door in the inn's front wall: the cellar, a map of its
    // own, with the hero at the foot of its steps facing up, as he walked,
    // and Nell among the casks.
    {"TheCellarDoorLeadsToTheCellarsMap", 176000, "cellar.png"},
    // Nell has gone up to the festival: hidden, she is no longer drawn.
    {"NellLeavesTheCellar", 184300, "nellgone.png"},
    // Up the steps: the village as it was left, the hero before the
    // cellar door, the lanterns lit by the festival and Nell and Rosa come
    // to the square.
    {"BackUpTheStepsTheVillageIsAsItWasLeft", 192400, "back.png"},
    // On the square: all four lanterns burn.
    {"TheLanternsBurnRoundTheSquare", 195500, "festival.png"},
};

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.picture; }

class QuestMoment : public GameReplay, public testing::WithParamInterface<Moment> {};

TEST_P(QuestMoment, LooksAsReviewed) {
  Play("quest.keys", GetParam().time + 100, {{GetParam().time, GetParam().picture}});
  ExpectShotMatches(GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Quest, QuestMoment, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<Moment>& info) {
                           return info.param.what;
                         });

// The whole story: every talk is logged as the player faces someone with
// Ctrl held, the lilies seen on the stepping stones open Tobias's true
// answer, Hilde's last words count the steps the hero walked, and Nell is
// met in the cellar and again, shown there once she has left the cellar,
// on the square.
TEST_F(GameReplay, TheQuestEndsWithTheLanternsLit) {
  constexpr int kLanternsLit = 155600;  // Hilde's last page
  Play("quest.keys", kQuestEnd, {{kLanternsLit, "ending.png"}});
  EXPECT_EQ(DebugLog(),
            "Talk Target: Elder; 24; ELDER.TLK; 8\r\n"
            "Talk Target: Innkeeper; 8; BRAM.TLK; 8\r\n"
            "Talk Target: Ghost; 24; TOBIAS.TLK; 8\r\n"
            "Talk Target: Ghost; 24; TOBIAS.TLK; 8\r\n"
            "Talk Target: Elder; 24; ELDER.TLK; 8\r\n"
            "Talk Target: Villager; 56; NELL.TLK; 2\r\n"
            "Talk Target: Villager; 56; NELL.TLK; 2\r\n");
  ExpectShotMatches("ending.png");
}

// The signpost by the south road is a spot: Ctrl in front of it shows its
// talk file as a person's, and the log names it with the sprite index 0.
TEST_F(GameReplay, TheSignpostByTheSouthRoadCanBeRead) {
  Play("sign.keys", 4000, {{3000, "sign.png"}});
  EXPECT_EQ(DebugLog(), "Talk Target: Signpost; 0; GATESIGN.TLK; 2\r\n");
  ExpectShotMatches("sign.png");
}

// What the quest sounds like: the village's tune from the start, the
// lanterns catching and the fanfare as Hilde lights them, the cellar door
// and the cellar's own tune on the way down (shortly before the reviewed
// picture of the cellar at 176,000 ms), and both again on the way back up.
TEST_F(GameReplay, TheQuestIsHeardWithATuneForEachMapAndItsEffects) {
  Play("quest.keys", kQuestEnd);
  EXPECT_EQ(Text("SOUND.LOG"),
            "0 music VILLAGE.OGG\n"
            "154750 effect LANTERN.WAV\n"
            "154750 effect FANFARE.WAV\n"
            "175371 music CELLAR.OGG\n"
            "175371 effect DOOR.WAV\n"
            "191857 music VILLAGE.OGG\n"
            "191857 effect DOOR.WAV\n");
}

// A walk through the village alone keeps its tune: started once, never again.
TEST_F(GameReplay, TheVillageTuneStartsOnceAndPlaysOn) {
  Play("tour.keys", kTourEnd);
  EXPECT_EQ(Text("SOUND.LOG"), "0 music VILLAGE.OGG\n");
}

// The quest recorded as a session plays back to its end: the same last
// frame and the same conversations logged.
TEST_F(GameReplay, TheQuestRecordedPlaysBackToItsEnd) {
  auto replay = [this](const std::string& args) {
    return RunCommand("cd '" + dir_.str() + "' && '" BUILD_ROOT "/tools/engine-replay' " + args);
  };
  CommandRun recorded = replay("--keys '" TEST_FIXTURES "/quest.keys' --until " +
                               std::to_string(kQuestEnd) + " --record quest.session --hash");
  ASSERT_EQ(recorded.status, 0);
  std::string log = DebugLog();
  CommandRun played = replay("--play quest.session --hash");
  ASSERT_EQ(played.status, 0);
  EXPECT_EQ(played.output, recorded.output);
  EXPECT_EQ(DebugLog(), log);
}

// Everyone else, each talked to where the story does not need them: those
// who walk routes are met with Ctrl held, and the dog, who has no
// conversation, is logged at every world step he stands in front.
TEST_F(GameReplay, EveryoneElseTalksAndTheDogIsOnlyLogged) {
  Play("tour.keys", kTourEnd);
  std::string dog;
  for (int step = 0; step < 16; ++step) dog += "Talk Target: Dog; 8; ; 8\r\n";
  EXPECT_EQ(DebugLog(), "Talk Target: Child; 32; PIP.TLK; 8\r\n" + dog +
                            "Talk Target: Merchant; 48; FENN.TLK; 8\r\n"
                            "Talk Target: Cat; 0; CAT.TLK; 8\r\n"
                            "Talk Target: Guard; 40; GUARD.TLK; 4\r\n"
                            "Talk Target: Villager; 16; ROSA.TLK; 8\r\n");
}

}  // namespace
