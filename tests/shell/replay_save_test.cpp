// Saved games end to end through engine-replay: a run that saves at a
// moment A and plays on to B, and a run that loads that save at A and
// plays on the same way, show the same frames from A to B (the message
// window aside while it says "Game saved." or "Game loaded."), on a game
// of two maps of this folder and on the bundled game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/world/world_fixture.h"
#include "tools/pngio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSave = 3500;                // virtual ms of F5 and F9
constexpr int kMessageEnd = kSave + 2100;  // the message window has gone
constexpr int kEnd = 8000;
constexpr int kMessageTop = 150;  // the message window lies below
const int kMoments[] = {kSave + 100, kSave + 400, kSave + 1000, kMessageEnd, kSave + 3000, kEnd};

int Run(const std::string& args) {
  std::string command = "'" BUILD_ROOT "/tools/engine-replay' " + args + " 2>>replay.err";
  return WEXITSTATUS(std::system(command.c_str()));
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays the keys with a snapshot at every moment, named PREFIX-MS.png.
void Play(const std::string& keys, const std::string& prefix) {
  std::string args = "--keys " + keys + " --until " + std::to_string(kEnd);
  for (int ms : kMoments)
    args += " --snap " + std::to_string(ms) + "=" + prefix + "-" + std::to_string(ms) + ".png";
  ASSERT_EQ(Run(args), 0) << ReadFile("replay.err");
}

// The rows of the picture above `bottom`.
std::vector<std::uint8_t> Rows(const std::string& file, int bottom) {
  PngPicture shot = ReadPng(file);
  return {shot.pixels.begin(), shot.pixels.begin() + std::size_t(bottom) * shot.width};
}

// Compares the saving and the loading run at every moment; the message
// window's rows only once it has gone.
void ExpectSameFrames(const std::string& saved, const std::string& loaded) {
  for (int ms : kMoments) {
    int rows = ms < kMessageEnd ? kMessageTop : 200;
    std::string suffix = "-" + std::to_string(ms) + ".png";
    EXPECT_EQ(Rows(saved + suffix, rows), Rows(loaded + suffix, rows)) << "at " << ms << " ms";
  }
}

class ReplaySave : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    for (const auto& file : fs::directory_iterator(TEST_FIXTURES "/savegame")) {
      fs::copy_file(file.path(), file.path().filename());
    }
    WriteSheet("TILES1.PCX");
    WriteSheet("TILES2.PCX", 50);
    WriteSheet("SPRITES.PCX", 100);
    WriteBytes("MAP1.MAP", std::vector<std::uint8_t>(20 * 13, 1));
    WriteBytes("MAP2.MAP", std::vector<std::uint8_t>(20 * 13, 2));
    std::ofstream("FONT.BIN", std::ios::binary) << std::string(4 + 256 * 8, '\0');
  }
};

TEST_F(ReplaySave, LoadingAtAPlaysOnToBExactlyAsSavingDid) {
  Play("play.keys", "saved");
  std::string save = ReadFile("SAVE0.SAV");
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
  EXPECT_NE(Rows("plain-" + std::to_string(kEnd) + ".png", 200),
            Rows("saved-" + std::to_string(kEnd) + ".png", 200));
  EXPECT_EQ(ReadFile("replay.err"), "");
}

TEST_F(ReplaySave, DamagedOrMissingSavesAreRefusedAndTheGameGoesOn) {
  Play("walk.keys", "plain");
  Play("load.keys", "none");  // no save yet
  EXPECT_EQ(ReadFile("replay.err"), "engine-replay: SAVE0.SAV: no such file\n");
  std::ofstream("SAVE0.SAV", std::ios::binary) << "EngineSave 1\n#game\n";
  Play("load.keys", "cut");
  for (int ms : {kMessageEnd, kEnd}) {
    std::string suffix = "-" + std::to_string(ms) + ".png";
    EXPECT_EQ(Rows("plain" + suffix, 200), Rows("none" + suffix, 200)) << ms;
    EXPECT_EQ(Rows("plain" + suffix, 200), Rows("cut" + suffix, 200)) << ms;
  }
  EXPECT_EQ(ReadFile("replay.err"),
            "engine-replay: SAVE0.SAV: no such file\nengine-replay: SAVE0.SAV: line 3: the file "
            "ends early\n");
}

// The bundled game, with its walkers and animated water and torches.
class ReplayBundledSave : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& file : fs::directory_iterator(BUILD_ROOT "/game/data")) {
      fs::copy_file(file.path(), dir_.path() / file.path().filename());
    }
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
  std::string first = "-" + std::to_string(kMoments[0]) + ".png";
  EXPECT_EQ(Rows("saved" + first, kMessageTop), Rows("plain" + first, kMessageTop));
  EXPECT_NE(Rows("saved" + first, 200), Rows("plain" + first, 200));
  std::string last = "-" + std::to_string(kEnd) + ".png";
  EXPECT_EQ(Rows("saved" + last, 200), Rows("plain" + last, 200));
  EXPECT_EQ(ReadFile("replay.err"), "");
}

}  // namespace
