// Fast-forward end to end through engine-replay: while Tab is held the game
// runs four times as fast (the player's walk, the walker, the animated
// tiles), so a frame shown with Tab held from the start is the frame shown
// four times as late without it; a recorded session holds Tab and plays
// back exactly; inside a conversation or the maker's console Tab changes
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/world/world_fixture.h"
#include "video/pngio.h"

namespace {

constexpr int kSpriteColours = 100;  // sprite slot i is filled with colour 101 + i
constexpr int kWidth = 40, kHeight = 20;
constexpr int kAnimatedCell = 199;
constexpr int kTab = 15, kRight = 77;

// The frame on screen 20 ms after a moment that is a whole number of
// 100 ms was drawn from the ticks taken at that moment, when refreshes and
// ticks fall together: a moment's frame without a jitter of a tick.
std::string At(int ms) { return std::to_string(ms + 20); }

class ReplayFast : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    CopyFixtures(TEST_FIXTURES "/fastgame");
    WriteSheet("TILES1.PCX");
    WriteSheet("SPRITES.PCX", kSpriteColours);
    // Glyphs of solid squares, so that the conversation's text shows.
    WriteText("FONT.BIN", std::string(4, '\0') + std::string(256 * 8, char(0xFF)));
    // Grass, with a row of animated cells above the player and one below.
    std::vector<std::uint8_t> cells(kWidth * kHeight, 1);
    for (int row : {4, 9})
      std::fill_n(cells.begin() + row * kWidth, kWidth, std::uint8_t(kAnimatedCell));
    WriteBytes("MAP1.MAP", cells);
  }
  // Plays the keys (lines "MS down|up CODE") with a snapshot at each moment
  // of `moments` (see At), named PREFIX-MS.png; more arguments may follow.
  static void Play(const std::string& keys, const std::string& prefix,
                   const std::vector<int>& moments, const std::string& more = "") {
    WriteText(prefix + ".keys", keys);
    std::string args =
        "--keys " + prefix + ".keys --until " + std::to_string(moments.back() + 100) + " " + more;
    for (int ms : moments) args += " --snap " + At(ms) + "=" + prefix + "-" + At(ms) + ".png";
    ASSERT_EQ(RunReplay(args, "replay.err"), 0) << FileText("replay.err");
    EXPECT_EQ(FileText("replay.err"), "");
  }
  static std::vector<std::uint8_t> Shot(const std::string& prefix, int ms) {
    return ReadPng(prefix + "-" + At(ms) + ".png").pixels;
  }
  static std::string Down(int ms, int code) {
    return std::to_string(ms) + " down " + std::to_string(code) + "\n";
  }
  static std::string Up(int ms, int code) {
    return std::to_string(ms) + " up " + std::to_string(code) + "\n";
  }
};

TEST_F(ReplayFast, WithTabHeldTheFrameAtOneSecondIsTheFrameAtFourWithout) {
  Play(Down(0, kTab) + Down(0, kRight), "tab", {300, 500, 1000});
  Play(Down(0, kRight), "plain", {300, 500, 1000, 1200, 2000, 4000});
  EXPECT_EQ(Shot("tab", 300), Shot("plain", 1200));
  EXPECT_EQ(Shot("tab", 500), Shot("plain", 2000));
  EXPECT_EQ(Shot("tab", 1000), Shot("plain", 4000));
  // The world does move on meanwhile, so each comparison can fail.
  EXPECT_NE(Shot("plain", 1000), Shot("plain", 4000));
  EXPECT_NE(Shot("tab", 1000), Shot("plain", 1000));
}

TEST_F(ReplayFast, TabHeldForHalfASecondPutsTheGameASecondAndAHalfAhead) {
  Play(Down(0, kRight) + Down(500, kTab) + Up(1000, kTab), "brief", {400, 2000, 3000});
  Play(Down(0, kRight), "plain", {400, 3500, 4500});
  EXPECT_EQ(Shot("brief", 400), Shot("plain", 400));
  EXPECT_EQ(Shot("brief", 2000), Shot("plain", 3500));
  EXPECT_EQ(Shot("brief", 3000), Shot("plain", 4500));
}

TEST_F(ReplayFast, ARecordedSessionHoldsTabAndPlaysBackExactly) {
  std::string keys = Down(0, kRight) + Down(300, kTab) + Up(900, kTab) + Down(1500, kTab);
  Play(keys, "live", {200, 600, 1200, 2000}, "--record s.session");
  ASSERT_EQ(
      RunReplay("--play s.session --snap " + At(200) + "=played-" + At(200) + ".png" + " --snap " +
                    At(600) + "=played-" + At(600) + ".png --snap " + At(1200) + "=played-" +
                    At(1200) + ".png --snap " + At(2000) + "=played-" + At(2000) + ".png",
                "replay.err"),
      0)
      << FileText("replay.err");
  for (int ms : {200, 600, 1200, 2000}) EXPECT_EQ(Shot("live", ms), Shot("played", ms)) << ms;
  std::string session = FileText("s.session");
  EXPECT_NE(session.find(" 0F"), std::string::npos) << "Tab's make code";
  EXPECT_NE(session.find(" 8F"), std::string::npos) << "Tab's break code";
}

// Space opens the conversation at 500 and is held until 3500; Enter turns
// the page twice, Down and Enter choose "Go", Enter ends it at 3000.
std::string TalkKeys() {
  return "500 down 57\n1000 down 28\n1100 up 28\n1500 down 28\n1600 up 28\n2000 down 80\n"
         "2100 up 80\n2500 down 28\n2600 up 28\n3000 down 28\n3100 up 28\n3500 up 57\n";
}
const std::vector<int> kTalkMoments = {480, 800, 1300, 1800, 2300, 2800, 3600, 4500};
const std::vector<int> kInTalk = {800, 1300, 1800, 2300, 2800};

TEST_F(ReplayFast, TabInsideAConversationChangesNothing) {
  Play(TalkKeys(), "talk", kTalkMoments);
  Play(TalkKeys() + Down(700, kTab) + Up(2700, kTab), "talktab", kTalkMoments);
  for (int ms : kTalkMoments) EXPECT_EQ(Shot("talk", ms), Shot("talktab", ms)) << ms;
  EXPECT_NE(Shot("talk", 480), Shot("talk", 800)) << "the conversation shows";
}

// The maker's console stands the world still as a conversation does, and
// Tab held while it is open changes nothing.
TEST_F(ReplayFast, TabInsideTheMakersConsoleChangesNothing) {
  constexpr int kBackquote = 0x29, kEscape = 1;
  std::string keys =
      Down(500, kBackquote) + Up(550, kBackquote) + Down(1000, kEscape) + Up(1050, kEscape);
  const std::vector<int> moments = {480, 700, 950, 1300, 2000};
  Play(keys, "console", moments, "--debug");
  Play(keys + Down(600, kTab) + Up(900, kTab), "consoletab", moments, "--debug");
  for (int ms : moments) EXPECT_EQ(Shot("console", ms), Shot("consoletab", ms)) << ms;
  EXPECT_NE(Shot("console", 480), Shot("console", 700)) << "the console shows";
  EXPECT_EQ(Shot("console", 700), Shot("console", 950)) << "and the world stands still";
}

// What a conversation drew over the frozen scene: each pixel that differs
// from it, with its colour. (The windows have no skin here and show the
// scene between their letters; no tile or sprite has the text's colour.)
std::vector<std::pair<int, std::uint8_t>> Drawn(const std::vector<std::uint8_t>& scene,
                                                const std::vector<std::uint8_t>& shown) {
  std::vector<std::pair<int, std::uint8_t>> drawn;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
    if (shown[i] != scene[i]) drawn.emplace_back(i, shown[i]);
  return drawn;
}

TEST_F(ReplayFast, ConversationsShowTheSameWindowsWithTabHeldThroughout) {
  Play(TalkKeys(), "talk", kTalkMoments);
  Play(Down(0, kTab) + TalkKeys(), "talktab", kTalkMoments);
  // The world ran faster before: the scene behind the windows differs.
  EXPECT_NE(Shot("talk", 480), Shot("talktab", 480));
  for (int ms : kInTalk) {
    auto drawn = Drawn(Shot("talk", 480), Shot("talk", ms));
    EXPECT_FALSE(drawn.empty()) << ms;
    EXPECT_EQ(drawn, Drawn(Shot("talktab", 480), Shot("talktab", ms))) << ms;
  }
}

}  // namespace
