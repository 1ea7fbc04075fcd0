// Saved games end to end through engine-replay: a run that saves at a
// moment A and plays on to B, and a run that loads that save at A and
// plays on the same way, show the same frames from A to B (the message
// window aside while it says "Game saved." or "Game loaded."), on a game
// of two maps of this folder and on the bundled game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/shell/two_map_game.h"
#include "video/pngio.h"

namespace {

namespace fs = std::filesystem;

// When the runs save or load (A, virtual ms of F5 and F9) and end (B), and
// the moments between at which their frames are compared.
struct Span {
  int save;
  int end;
  int MessageEnd() const { return save + 2100; }  // the message window has gone
  std::vector<int> Moments() const {
    return {save + 100, save + 400, save + 1000, MessageEnd(), save + 3000, end};
  }
};
constexpr Span kShort{3500, 8000};
constexpr int kMessageTop = 150;  // the message window lies below

// Plays the keys with a snapshot at every moment, named PREFIX-MS.png.
void Play(const std::string& keys, const std::string& prefix, const Span& span = kShort) {
  std::string args = "--keys " + keys + " --until " + std::to_string(span.end);
  for (int ms : span.Moments())
    args += " --snap " + std::to_string(ms) + "=" + prefix + "-" + std::to_string(ms) + ".png";
  ASSERT_EQ(RunReplay(args, "replay.err", true), 0) << FileText("replay.err");
}

// The rows of the picture above `bottom`.
std::vector<std::uint8_t> Rows(const std::string& file, int bottom) {
  PngPicture shot = ReadPng(file);
  return {shot.pixels.begin(), shot.pixels.begin() + std::size_t(bottom) * shot.width};
}

// Compares the saving and the loading run at every moment; the message
// window's rows only once it has gone.
void ExpectSameFrames(const std::string& saved, const std::string& loaded,
                      const Span& span = kShort) {
  for (int ms : span.Moments()) {
    int rows = ms < span.MessageEnd() ? kMessageTop : 200;
    std::string suffix = "-" + std::to_string(ms) + ".png";
    EXPECT_EQ(Rows(saved + suffix, rows), Rows(loaded + suffix, rows)) << "at " << ms << " ms";
  }
}

class ReplaySave : public TwoMapGame {
 protected:
  void SetUp() override {
    TwoMapGame::SetUp();
    WriteGame(TEST_FIXTURES "/savegame");
  }
};

TEST_F(ReplaySave, LoadingAtAPlaysOnToBExactlyAsSavingDid) {
  Play("play.keys", "saved");
  std::string save = FileText("SAVE0.SAV");
  // Both maps, the first with its changed cells, and the text as it was.
  EXPECT_NE(save.find("#map \"MAP1.DEF\""), std::string::npos);
  EXPECT_NE(save.find("#map \"MAP2.DEF\""), std::string::npos);
  EXPECT_NE(save.find("#cells"), std::string::npos);
  EXPECT_NE(save.find("Var \"said\" t\"a\\20\\22quoted\\22\\20\\5c\\20text\\20\\2f\\2f\\20kept\""),
            std::string::npos)
      << save;
  Play("load.keys", "loaded");
  ExpectSameFrames("saved", "loaded");
  // Without the load the same walk shows another world: the test can fail.
  Play("walk.keys", "plain");
  EXPECT_NE(Rows("plain-" + std::to_string(kShort.end) + ".png", 200),
            Rows("saved-" + std::to_string(kShort.end) + ".png", 200));
  EXPECT_EQ(FileText("replay.err"), "");
}

TEST_F(ReplaySave, DamagedOrMissingSavesAreRefusedAndTheGameGoesOn) {
  Play("walk.keys", "plain");
  Play("load.keys", "none");  // no save yet
  EXPECT_EQ(FileText("replay.err"), "engine-replay: SAVE0.SAV: no such file\n");
  WriteFile("SAVE0.SAV", "EngineSave 1\n#game\n");
  Play("load.keys", "cut");
  for (int ms : {kShort.MessageEnd(), kShort.end}) {
    std::string suffix = "-" + std::to_string(ms) + ".png";
    EXPECT_EQ(Rows("plain" + suffix, 200), Rows("none" + suffix, 200)) << ms;
    EXPECT_EQ(Rows("plain" + suffix, 200), Rows("cut" + suffix, 200)) << ms;
  }
  EXPECT_EQ(FileText("replay.err"),
            "engine-replay: SAVE0.SAV: no such file\nengine-replay: SAVE0.SAV: line 3: the file "
            "ends early\n");
}

// The bundled game, with its walkers and animated water and torches.
class ReplayBundledSave : public testing::Test {
 protected:
  void SetUp() override {
    CopyFixtures(BUILD_ROOT "/game/data", dir_.path());
    for (const char* keys : {"brook-play.keys", "brook-load.keys", "brook-plain.keys"}) {
      fs::copy_file(fs::path(TEST_FIXTURES "/savegame") / keys, dir_.path() / keys);
    }
  }
  TempFolder dir_{"replay_save"};
  InFolder in_{dir_.path()};
};

TEST_F(ReplayBundledSave, LoadingAtAPlaysOnToBExactlyAsSavingDid) {
  Play("brook-play.keys", "saved");
  Play("brook-load.keys", "loaded");
  ExpectSameFrames("saved", "loaded");
  Play("brook-plain.keys", "plain");
  // Saving changes nothing but the message window, which shows.
  std::string first = "-" + std::to_string(kShort.Moments()[0]) + ".png";
  EXPECT_EQ(Rows("saved" + first, kMessageTop), Rows("plain" + first, kMessageTop));
  EXPECT_NE(Rows("saved" + first, 200), Rows("plain" + first, 200));
  std::string last = "-" + std::to_string(kShort.end) + ".png";
  EXPECT_EQ(Rows("saved" + last, 200), Rows("plain" + last, 200));
  EXPECT_EQ(FileText("replay.err"), "");
}

// At the end of the quest: the cellar entered and left, the square's
// lanterns lit by SetCell, Nell and Rosa moved; saved there and loaded into
// a game that has seen none of it, then a walk to the right.
TEST_F(ReplayBundledSave, AfterTheQuestAChangedMapLoadsAndPlaysOnExactly) {
  constexpr Span kAfterQuest{200000, 204500};
  const std::string walk = "200300 down 77\n201300 up 77\n201500 down 72\n202000 up 72\n";
  std::ofstream("quest-play.keys")
      << FileText(TEST_FIXTURES "/../game/quest.keys") << "200000 down 63\n200100 up 63\n"
      << walk;
  std::ofstream("quest-load.keys") << "200000 down 67\n200100 up 67\n" << walk;
  Play("quest-play.keys", "saved", kAfterQuest);
  EXPECT_NE(FileText("SAVE0.SAV").find("#cells"), std::string::npos) << "no map's cells changed";
  EXPECT_NE(FileText("SAVE0.SAV").find("CELLAR.DEF"), std::string::npos);
  Play("quest-load.keys", "loaded", kAfterQuest);
  ExpectSameFrames("saved", "loaded", kAfterQuest);
  EXPECT_EQ(FileText("replay.err"), "");
}

}  // namespace
