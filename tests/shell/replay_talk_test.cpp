// Conversations end to end: engine-replay plays a small game where Space
// opens the global conversation in the pager over the frozen scene, Enter
// turns the pages, a menu choice leads to its node, and Ctrl in front of
// the guard logs it and runs the guard's own conversation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/world/world_fixture.h"
#include "ui/window.h"
#include "video/pngio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSpriteColours = 100;  // sprite slot i is filled with colour 101 + i
constexpr int kPagerTop = 160;       // the pager's first text row
constexpr int kPagerRows = 4;
constexpr int kWalkerFirst = 117, kWalkerLast = 124;  // the walker's eight pictures

// A font whose glyphs are solid squares, blank for the space: a text row
// then shows 64 pixels of the text colour for every letter.
void WriteBlockFont() {
  std::string font(4 + 256 * 8, char(0xFF));
  std::fill_n(font.begin() + 4 + ' ' * 8, 8, '\0');
  WriteFile("FONT.BIN", font);
}

int Letters(const std::string& text) {
  return int(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
}

class ReplayTalk : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    CopyFixtures(TEST_FIXTURES "/talkgame");
    WriteSheet("TILES1.PCX");
    WriteSheet("SPRITES.PCX", kSpriteColours);
    WriteBlockFont();
  }
  static int Run(const std::string& args) { return RunReplay(args, "replay.err"); }
  static PngPicture Shot(const std::string& name) { return ReadPng(name); }

  // Pixels of the colour in one pixel row of a snapshot.
  static int CountInRow(const PngPicture& shot, int y, std::uint8_t colour) {
    auto row = shot.pixels.begin() + std::ptrdiff_t(y) * shot.width;
    return int(std::count(row, row + shot.width, colour));
  }
  // The letters shown on each of the pager's rows, from the middle line of
  // each text row.
  static std::vector<int> PagerLetters(const PngPicture& shot) {
    std::vector<int> letters;
    letters.reserve(kPagerRows);
    for (int row = 0; row < kPagerRows; ++row) {
      letters.push_back(CountInRow(shot, kPagerTop + 8 * row + 4, kDefaultTextColour) / 8);
    }
    return letters;
  }
  // The leftmost column holding one of the walker's colours.
  static int WalkerLeft(const PngPicture& shot) {
    for (int x = 0; x < shot.width; ++x) {
      for (int y = 0; y < shot.height; ++y) {
        std::uint8_t c = shot.pixels[std::size_t(y) * shot.width + x];
        if (c >= kWalkerFirst && c <= kWalkerLast) return x;
      }
    }
    return -1;
  }
  static bool SameAbove(const PngPicture& a, const PngPicture& b, int rows) {
    return std::equal(a.pixels.begin(), a.pixels.begin() + std::ptrdiff_t(rows) * a.width,
                      b.pixels.begin());
  }
};

TEST_F(ReplayTalk, SpaceRunsTheConversationOverTheFrozenSceneAndTheWorldGoesOnWhereItWas) {
  ASSERT_EQ(Run("--keys talk.keys --until 3700 --snap 480=scene.png --snap 800=page1.png "
                "--snap 1300=page2.png --snap 1800=menu.png --snap 2300=down.png "
                "--snap 2800=go.png --snap 3600=after.png"),
            0)
      << FileText("replay.err");
  PngPicture scene = Shot("scene.png"), page1 = Shot("page1.png"), page2 = Shot("page2.png");
  PngPicture menu = Shot("menu.png"), down = Shot("down.png"), go = Shot("go.png");
  PngPicture after = Shot("after.png");

  EXPECT_EQ(PagerLetters(scene), (std::vector<int>{0, 0, 0, 0})) << "no window before Space";
  EXPECT_EQ(PagerLetters(page1),
            (std::vector<int>{Letters("One"), Letters("Two two"), Letters("Three three"),
                              Letters("Four four four")}));
  // The last page shows the last four lines, two of them from page one.
  EXPECT_EQ(PagerLetters(page2),
            (std::vector<int>{Letters("Three three"), Letters("Four four four"),
                              Letters("Five five five five"), Letters("Six six six six six six")}));

  // The scene stands still while the conversation runs: the walker is
  // where the first page found it.
  EXPECT_TRUE(SameAbove(page1, page2, kPagerTop - 8));
  EXPECT_TRUE(SameAbove(page1, go, kPagerTop - 8));

  // The menu's cursor (a marker glyph) is on the first item, then on the
  // second after Down; choosing it shows the node "go".
  auto cursorRow = [](const PngPicture& shot) {
    for (int y = 0; y < shot.height; ++y) {
      if (CountInRow(shot, y, kMarkerColour) > 0) return y;
    }
    return -1;
  };
  ASSERT_GE(cursorRow(menu), 0);
  EXPECT_EQ(cursorRow(down), cursorRow(menu) + 8);
  EXPECT_EQ(PagerLetters(go), (std::vector<int>{Letters("Off you go, then."), 0, 0, 0}));

  // Space was held until 3500: the conversation ran once, and after it the
  // ticks counted meanwhile were dropped, so the walker has gone on by a
  // few steps only, not by the three seconds the talk took.
  EXPECT_EQ(PagerLetters(after), (std::vector<int>{0, 0, 0, 0})) << "not started again";
  int moved = std::abs(WalkerLeft(after) - WalkerLeft(scene));
  EXPECT_LE(moved, 5) << "the world jumped ahead";
}

TEST_F(ReplayTalk, CtrlInFrontOfTheGuardLogsItAndTalksOnceCtrlIsLetGo) {
  ASSERT_EQ(Run("--keys ctrl.keys --until 1500 --snap 650=held.png --snap 900=talk.png "
                "--snap 1400=done.png"),
            0)
      << FileText("replay.err");
  EXPECT_EQ(FileText("DEBUG.INF"), "Talk Target: Guard; 8; GUARD.TLK; 2\r\n");
  EXPECT_EQ(PagerLetters(Shot("held.png")), (std::vector<int>{0, 0, 0, 0}))
      << "the conversation waits for Ctrl to be let go";
  EXPECT_EQ(PagerLetters(Shot("talk.png")), (std::vector<int>{Letters("Halt!"), 0, 0, 0}));
  EXPECT_EQ(PagerLetters(Shot("done.png")), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ReplayTalk, AMissingFileOfTheGameEndsTheRunWithTheReport) {
  for (const char* file : {"WHAT.TLK", "MAP1.DEF"}) {
    fs::remove(file);
    EXPECT_EQ(Run("--until 500"), 1) << file;
    EXPECT_EQ(FileText("replay.err"),
              std::string("engine-replay: cannot open ") + file + ": No such file or directory\n");
  }
}

}  // namespace
