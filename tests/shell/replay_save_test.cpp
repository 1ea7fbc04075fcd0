// Saved games end to end through engine-replay: a run that saves at a
// moment A and plays on to B, and a run that loads that save at A and
// plays on the same way, show the same frames from A to B (the message
// window aside while it says "Game saved." or "Game loaded.") and, with a
// tune and effects that a conversation started, play the same sounds; on
// games of this folder and on the bundled game. A save asked for in a
// conversation that Ctrl starts is taken once every actor has stepped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sound/soundfile.h"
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

// Plays the keys with a snapshot at every moment, named PREFIX-MS.png,
// and the sound log PREFIX.log.
void Play(const std::string& keys, const std::string& prefix, const Span& span = kShort) {
  std::string args =
      "--keys " + keys + " --until " + std::to_string(span.end) + " --sound-log " + prefix + ".log";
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

// A WAV file of that many tenths of a second.
std::vector<std::uint8_t> Tenths(int tenths) {
  return EncodeWav(std::vector<std::int16_t>(std::size_t(tenths) * 2205, 99), 1, 22050);
}

// The sound log's lines from the millisecond on, as "WORD FILE".
std::vector<std::string> SoundsFrom(const std::string& log, long from) {
  std::vector<std::string> sounds;
  std::istringstream in(FileText(log));
  long ms = 0;
  std::string rest;
  while (in >> ms && std::getline(in, rest)) {
    if (ms >= from) sounds.push_back(rest.substr(1));
  }
  return sounds;
}

// The village's tune, which Space's conversation replaces by the cellar's
// while it fills the eight voices with an effect of 2.5 s; a walker plays
// a short effect on each cell it enters when a voice is free.
class ReplaySaveSound : public TwoMapGame {
 protected:
  void SetUp() override {
    TwoMapGame::SetUp();
    WriteGame(TEST_FIXTURES "/savesound");
    for (const char* name : {"VILLAGE.WAV", "CELLAR.WAV", "TENTH.WAV"}) WriteBytes(name, Tenths(1));
    WriteBytes("LONG.WAV", Tenths(25));
  }
};

TEST_F(ReplaySaveSound, TheTuneAndTheEffectsAScriptStartedPlayOnAfterALoad) {
  constexpr Span kSound{1500, 8000};
  Play("play.keys", "saved", kSound);
  EXPECT_NE(FileText("SAVE0.SAV").find("    Music \"CELLAR.WAV\"\n"), std::string::npos);
  Play("load.keys", "loaded", kSound);
  ExpectSameFrames("saved", "loaded", kSound);
  // The load starts the saved tune over the village's, and then the runs
  // sound alike: no short effect while the long ones hold every voice,
  // the short ones once they are over.
  std::vector<std::string> saved = SoundsFrom("saved.log", kSound.save);
  std::vector<std::string> loaded = SoundsFrom("loaded.log", kSound.save);
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded.front(), "music CELLAR.WAV");
  loaded.erase(loaded.begin());
  EXPECT_EQ(loaded, saved);
  std::vector<std::string> later = SoundsFrom("saved.log", 2800);
  EXPECT_EQ(saved, later) << "no voice was free before the long effects ended";
  EXPECT_FALSE(later.empty());
  EXPECT_EQ(FileText("replay.err"), "");
}

// The conversation runs inside the player's step: the walkers after it
// have stepped too when the save is taken.
TEST_F(ReplaySaveSound, ASaveFromACtrlConversationWaitsForTheStepsEnd) {
  ASSERT_EQ(RunReplay("--keys ctrl.keys --until 2000", "replay.err"), 0) << FileText("replay.err");
  std::istringstream save(FileText("SAVE1.SAV"));
  std::vector<std::string> steps;
  for (std::string key; save >> key;) {
    std::string line;
    std::getline(save, line);
    if (key != "Actor") continue;
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 8; ++i) fields >> field;  // X Y LAYER DX DY FRAME FACING STEPS
    steps.push_back(field);
  }
  ASSERT_EQ(steps.size(), 4u) << FileText("SAVE1.SAV");
  EXPECT_NE(steps[0], "0");
  for (const std::string& count : steps) EXPECT_EQ(count, steps[0]);
  EXPECT_EQ(FileText("replay.err"), "");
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
