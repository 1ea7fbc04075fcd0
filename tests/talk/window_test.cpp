// The window presentation on the headless backend: pages turned and menu
// cursors moved by scheduled key presses, read back from the frames shown.
#include <gtest/gtest.h>

#include <vector>

#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "talk/window_presentation.h"
#include "ui/skin.h"
#include "video/font.h"
#include "video/screen.h"

namespace {

using platform::headless::Picture;

constexpr int kTextX = 6, kTextY = 160;  // the pager's first text cell

class WindowPresentation : public testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Reset();
    // A key the presentation misses would make it wait for ever: end the
    // run instead, which fails the test with QuitRequested.
    platform::headless::SetEndTime(5000);
    ResetSkin(GlobalSkin);
    FontBuffer.fill(0xFF);  // every glyph a solid block
    ClearBuffer(ScreenBuffer);
    platform::OpenDisplay();
    InstallKeyboard();
  }
  void TearDown() override { RemoveKeyboard(); }

  static void Press(std::int64_t down, std::int64_t up, std::uint8_t key) {
    platform::headless::ScheduleKeyByte(down, key);
    platform::headless::ScheduleKeyByte(up, key | 0x80);
  }
  // Lit character cells in one text row of the picture, from column x on.
  static int CellsInRow(const Picture& p, int x, int y) {
    int cells = 0;
    while (x + 8 * cells < kScreenWidth && p.pixels[y * kScreenWidth + x + 8 * cells] != 0) ++cells;
    return cells;
  }
};

TEST_F(WindowPresentation, SixLinesTakeTwoPagesAndTwoPresses) {
  const TextList lines{"a", "bb", "ccc", "dddd", "eeeee", "ffffff"};
  Press(100, 150, kKeyEnter);
  Press(300, 350, kKeyCtrl);
  platform::headless::ScheduleSnapshot(90);
  platform::headless::ScheduleSnapshot(290);
  ShowTextInWindow(lines);
  EXPECT_GE(platform::headless::NowMs(), 350) << "returns only after the second press is released";
  std::vector<Picture> shots = platform::headless::Snapshots();
  std::vector<int> page1, page2;
  for (int row = 0; row < 4; ++row) {
    page1.push_back(CellsInRow(shots[0], kTextX, kTextY + 8 * row));
    page2.push_back(CellsInRow(shots[1], kTextX, kTextY + 8 * row));
  }
  EXPECT_EQ(page1, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(page2, (std::vector<int>{3, 4, 5, 6}));
}

TEST_F(WindowPresentation, TheSceneUnderTheWindowIsKept) {
  ScreenBuffer.fill(9);
  const TextList lines{"x"};
  Press(50, 80, kKeyEnter);
  ShowTextInWindow(lines);
  Frame scene;
  scene.fill(9);
  EXPECT_EQ(ScreenBuffer, scene);
  EXPECT_GE(platform::headless::FramesPresented(), 1);
}

TEST_F(WindowPresentation, AnEmptyListShowsNothing) {
  TextList lines;
  ShowTextInWindow(lines);
  EXPECT_EQ(platform::headless::FramesPresented(), 0);
}

TEST_F(WindowPresentation, EachPressOfDownMovesTheCursorOneItem) {
  const TextList items{"one", "two", "three"};
  Press(50, 80, kKeyUp);      // at the first item: nothing
  Press(100, 400, kKeyDown);  // held long: one item
  Press(500, 540, kKeyDown);  // again: one more
  Press(600, 640, kKeyDown);  // at the last item: nothing
  Press(700, 750, kKeyEnter);
  EXPECT_EQ(ChooseInWindow(items), 3);
}

TEST_F(WindowPresentation, ConfirmingAtOnceChoosesTheFirstItem) {
  const TextList items{"only"};
  Press(30, 60, kKeyCtrl);
  EXPECT_EQ(ChooseInWindow(items), 1);
}

}  // namespace
