// The starter game end to end: engine-replay, started in a folder of its
// own, plays a copy of the built starter game named on its command line,
// walks up to the friend and talks with her, and reads the sign. The frames are compared with
// reviewed pictures in golden/; set GAME_GOLDEN_UPDATE=1 to write new ones
// after a deliberate change (and look at each before keeping it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/run_command.h"
#include "tests/temp_folder.h"
#include "video/pngio.h"

namespace {

namespace fs = std::filesystem;

class StarterGame : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "run");
    fs::copy(BUILD_ROOT "/game/starter", root_ / "game");
  }

  // Compares a snapshot of the run folder with the reviewed picture.
  void ExpectShotMatches(const std::string& name) const {
    const fs::path shot = root_ / "run" / name, golden = fs::path(TEST_FIXTURES) / "golden" / name;
    if (std::getenv("GAME_GOLDEN_UPDATE") != nullptr) {
      fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    }
    PngPicture shown = ReadPng(shot.string()), kept = ReadPng(golden.string());
    EXPECT_EQ(shown.palette8, kept.palette8) << name;
    EXPECT_TRUE(shown.width == kept.width && shown.height == kept.height &&
                shown.pixels == kept.pixels)
        << name << " differs from " << golden;
  }

  TempFolder folder_{"starter"};
  const fs::path root_ = folder_.path();
};

// The snapshots are named from the folder engine-replay started in; the
// game's DEBUG.INF goes to the game folder.
TEST_F(StarterGame, WalkingUpToTheFriendAndTalking) {
  std::string command = "cd '" + (root_ / "run").string() +
                        "' && '" BUILD_ROOT "/tools/engine-replay' --keys '" TEST_FIXTURES
                        "/talk.keys' --until 7500 --snap 3500=talk.png --snap 5000=menu.png "
                        "--snap 7000=answer.png ../game";
  ASSERT_EQ(RunCommand(command).status, 0) << command;
  EXPECT_EQ(FileText(root_ / "game" / "DEBUG.INF"), "Talk Target: Friend; 8; FRIEND.TLK; 6\r\n");
  EXPECT_FALSE(fs::exists(root_ / "run" / "DEBUG.INF"));
  for (const char* shot : {"talk.png", "menu.png", "answer.png"}) ExpectShotMatches(shot);
}

// The sign beside the door is a spot: Ctrl below it reads SIGN.TLK, and
// the log names it as it names a person, with the sprite index 0.
TEST_F(StarterGame, ReadingTheSignBesideTheDoor) {
  std::string command = "cd '" + (root_ / "run").string() +
                        "' && '" BUILD_ROOT "/tools/engine-replay' --keys '" TEST_FIXTURES
                        "/sign.keys' --until 12000 --snap 11000=sign.png ../game";
  ASSERT_EQ(RunCommand(command).status, 0) << command;
  EXPECT_EQ(FileText(root_ / "game" / "DEBUG.INF"), "Talk Target: Sign; 0; SIGN.TLK; 8\r\n");
  ExpectShotMatches("sign.png");
}

}  // namespace
