// The sound board on the headless backend's log: eight voices counted on
// the times given, a tune that goes on when asked for again, stopping,
// and mute, which changes no answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless/headless.h"
#include "sound/soundboard.h"
#include "tests/sound/damaged_sounds.h"
#include "tests/temp_folder.h"

namespace {

class Board : public testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Reset();
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    std::vector<std::uint8_t> wav = TenthWav();
    for (const char* name : {"TENTH.WAV", "OTHER.WAV"})
      folder_.Write(name, std::string(wav.begin(), wav.end()));
  }
  void TearDown() override { std::filesystem::current_path(before_); }

  // The log as "WORD FILE" lines (the virtual clock stands still here).
  static std::string Log() {
    std::string text;
    for (const auto& event : platform::headless::SoundLog())
      text += event.word + " " + event.file + "\n";
    return text;
  }

  TempFolder folder_{"sound_board"};
  std::filesystem::path before_;
  SoundBoard board_;
};

TEST_F(Board, EightEffectsPlayAtOnceEachForItsFilesLength) {
  for (int i = 0; i < kMaxEffects; ++i) EXPECT_TRUE(board_.PlayEffect("TENTH.WAV", 1000)) << i;
  EXPECT_FALSE(board_.PlayEffect("TENTH.WAV", 1000));
  EXPECT_FALSE(board_.PlayEffect("OTHER.WAV", 1099));  // a tenth of a second not yet over
  EXPECT_TRUE(board_.PlayEffect("OTHER.WAV", 1100));   // all eight have ended
  EXPECT_TRUE(board_.PlayEffect("TENTH.WAV", 1100));
  std::string expected;
  for (int i = 0; i < kMaxEffects; ++i) expected += "effect TENTH.WAV\n";
  EXPECT_EQ(Log(), expected + "effect OTHER.WAV\neffect TENTH.WAV\n");
}

TEST_F(Board, TheTunePlayingGoesOnWhenAskedForAgain) {
  EXPECT_TRUE(board_.PlayMusic("TENTH.WAV"));
  EXPECT_TRUE(board_.PlayMusic("TENTH.WAV"));
  EXPECT_EQ(board_.Music(), "TENTH.WAV");
  EXPECT_TRUE(board_.PlayMusic("OTHER.WAV"));
  EXPECT_TRUE(board_.StopMusic());
  EXPECT_FALSE(board_.StopMusic());  // none plays any more
  EXPECT_EQ(board_.Music(), "");
  EXPECT_EQ(Log(), "music TENTH.WAV\nmusic OTHER.WAV\nstop OTHER.WAV\n");
}

TEST_F(Board, AFileThatCannotBePlayedChangesNothing) {
  ASSERT_TRUE(board_.PlayMusic("TENTH.WAV"));
  EXPECT_FALSE(board_.PlayMusic("GONE.OGG"));
  EXPECT_FALSE(board_.PlayEffect("GONE.WAV", 0));
  EXPECT_EQ(board_.Music(), "TENTH.WAV");
  EXPECT_EQ(Log(), "music TENTH.WAV\n");
}

TEST_F(Board, MuteSilencesButChangesNoAnswer) {
  board_.ToggleMute();
  EXPECT_TRUE(board_.Muted());
  for (int i = 0; i < kMaxEffects; ++i) EXPECT_TRUE(board_.PlayEffect("TENTH.WAV", 0));
  EXPECT_FALSE(board_.PlayEffect("TENTH.WAV", 50));
  EXPECT_TRUE(board_.PlayMusic("OTHER.WAV"));
  board_.ToggleMute();
  EXPECT_FALSE(board_.Muted());
  std::string effects;
  for (int i = 0; i < kMaxEffects; ++i) effects += "effect TENTH.WAV\n";
  EXPECT_EQ(Log(), "mute \n" + effects + "music OTHER.WAV\nunmute \n");
}

}  // namespace
