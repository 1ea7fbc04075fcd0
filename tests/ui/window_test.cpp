// The window classes: the frame around a window, the ring of text lines,
// paging, menus with their cursor and markers, and windows that do not fit
// the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/window.h"

namespace {

using namespace uitest;

// Text and markers are told apart by colour alone: ReadText counts only pixels of the colour it is
// given, so a marker never reads as text.
constexpr int kText = kDefaultTextColour;

// An image whose pixel (i, j) has colour base + f(i, j).
template <typename F>
std::unique_ptr<Image> Pattern(int w, int h, int base, F f) {
  std::unique_ptr<Image> image = Image::Allocate(w, h);
  // The sum is narrowed to a byte, so base plus the largest f must stay within 255 for the colours
  // to remain distinct.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) image->pixels()[j * w + i] = base + f(i, j);
  return image;
}

// The texts of the rows of a window as drawn on a cleared frame, by the
// Draw of the window's own class.
template <typename AnyWindow>
std::vector<std::string> Shown(AnyWindow& window, int rows) {
  // Without the clear, glyphs of an earlier draw would mix with the new ones. Each call is also
  // one real draw, so it moves the marker's blink on by a step.
  ClearBuffer(ScreenBuffer);
  window.Draw();
  std::vector<std::string> shown;
  shown.reserve(rows);
  for (int i = 0; i < rows; ++i) {
    // Forty cells may reach past the right border, where ReadText skips the pixels. Cells without
    // text add nothing, so a short row gives just its own characters, while a space is code 32 and
    // does read back. Rows must lie on the screen, because y is not checked.
    shown.push_back(ReadText(window.x + window.textX, window.y + 8 * i, 40, kText));
  }
  return shown;
}

// How many of 16 draws show the marker glyph at (x, y).
template <typename AnyWindow>
int DrawsWithMarker(AnyWindow& window, int x, int y, char marker) {
  int lit = 0;
  for (int i = 0; i < 16; ++i) {
    ClearBuffer(ScreenBuffer);
    window.Draw();
    // An unlit cell reads as an empty string, which never equals the one-character marker. Callers
    // expect 8 for a blinking marker, 16 for a steady one and 0 for none, whatever point of the
    // blink earlier draws have reached.
    if (ReadText(x, y, 1, kMarkerColour) == std::string(1, marker)) ++lit;
  }
  return lit;
}

std::vector<std::string> Numbered(const char* stem, int count) {
  std::vector<std::string> texts;
  // Numbers start at 1, so the text at index i ends in i + 1.
  for (int i = 1; i <= count; ++i) texts.push_back(stem + std::to_string(i));
  return texts;
}

using WindowTest = UiTest;

// Every edge 6 pixels thick, with corner pieces on the top and bottom edges
// and striped centers, so that each pixel tells which piece drew it.
TEST_F(WindowTest, FrameOfTheConversationPagerPixelByPixel) {
  Skin skin;
  // The thickness is set by hand because no skin file is loaded here; LoadSkin would have taken it
  // from the pieces.
  skin.top.thickness = skin.bottom.thickness = skin.left.thickness = skin.right.thickness = 6;
  skin.top.startPieces.push_back(SolidPiece(6, 6, 1));
  // Each piece has its own colour range: corners 1 to 6, centers 20 to 24, 30 to 34, 40 to 43 and
  // 50 to 53, wallpaper 60 to 80. A wrong pixel therefore names the piece that drew it.
  skin.top.center.image = Pattern(5, 6, 20, [](int i, int) { return i; });
  skin.top.endPieces.push_back(SolidPiece(6, 6, 3));
  skin.bottom.startPieces.push_back(SolidPiece(6, 6, 4));
  skin.bottom.center.image = Pattern(5, 6, 30, [](int i, int) { return i; });
  skin.bottom.endPieces.push_back(SolidPiece(6, 6, 6));
  skin.left.center.image = Pattern(6, 4, 40, [](int, int j) { return j; });
  skin.right.center.image = Pattern(6, 4, 50, [](int, int j) { return j; });
  skin.wallpaper = Pattern(7, 3, 60, [](int i, int j) { return i + 7 * j; });
  FramedWindow window;
  window.skin = &skin;
  // The interior is columns 6 to 313 and rows 160 to 191, so a frame 6 thick reaches exactly to
  // columns 0 and 319.
  window.x = 6, window.y = 160, window.w = 308, window.h = 32;
  window.Draw();

  // The order of the tests is the order of precedence: whole top and bottom strips first, then the
  // sides, and the wallpaper only where no edge lies.
  auto expected = [](int x, int y) {
    auto across = [&](int first, int center, int last) {
      if (x <= 5) return first;
      return x <= 314 ? center + (x - 6) % 5 : last;  // the center covers column 314
    };
    if (y >= 154 && y <= 159) return across(1, 20, 3);
    if (y >= 192 && y <= 197) return across(4, 30, 6);
    if (y < 160 || y > 191) return 0;
    if (y <= 189 && x <= 5) return 40 + (y - 160) % 4;  // sides: 29 rows and one more
    if (y <= 189 && x >= 314) return 50 + (y - 160) % 4;
    if (x <= 5 || x >= 315) return 0;  // rows 190, 191 beside the interior
    // The wallpaper runs one column past the interior, which shows only at column 314 in rows 190
    // and 191, below the end of the right edge. At (314, 191) the tile column is 308 % 7 = 0 and
    // the tile row 31 % 3 = 1, giving 67.
    return 60 + (x - 6) % 7 + 7 * ((y - 160) % 3);
  };
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      ASSERT_EQ(Screen(x, y), expected(x, y)) << "pixel " << x << "," << y;
}

TEST_F(WindowTest, RingShowsTheLastRowsLinesInOrder) {
  TextWindow window;
  window.x = 10, window.y = 20, window.w = 308, window.h = 32;
  const std::vector<std::string> lines = Numbered("L", 33);
  struct Case {
    int added;
    std::vector<std::string> rows;
  };
  // With 33 lines the four rows come from ring slots 29, 30, 31 and 0, so this case reads across
  // the wrap. With only 2 lines the text starts at the top and the rows below stay blank.
  const Case cases[] = {
      {2, {"L1", "L2", "", ""}},
      {6, {"L3", "L4", "L5", "L6"}},
      {32, {"L29", "L30", "L31", "L32"}},
      {33, {"L30", "L31", "L32", "L33"}},
  };
  int added = 0;
  // The cases build on one window: added carries over, so each case adds only the lines still
  // lacking and the counts must rise.
  for (const Case& c : cases) {
    while (added < c.added) window.AddLine(lines[added++]);
    EXPECT_EQ(Shown(window, 4), c.rows) << c.added << " lines";
  }
  EXPECT_EQ(window.lines[0].view(), "L33") << "the 33rd line went to ring index 0";
  // The head is the slot the next line goes to: 33 lines in a ring of 32 leave it at 1.
  EXPECT_EQ(window.head, 1);
}

TEST_F(WindowTest, LinesAreStoredAsFortyAndDrawnAsManyAsFit) {
  TextWindow window;
  window.x = 6, window.y = 160, window.w = 308, window.h = 32;
  const std::string long45 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHI";
  window.AddLine(long45);
  EXPECT_EQ(window.lines[0].view(), long45.substr(0, 40));
  // 308 / 8 gives 38 whole columns; the 4 pixels left over hold no part of a character.
  EXPECT_EQ(Shown(window, 1)[0], long45.substr(0, 38));
}

// Windows with no room for a character or a row draw no text at all.
TEST_F(WindowTest, TooNarrowOrTooLowWindowsShowNoText) {
  struct Case {
    int w, h, textX;
    const char* shown;
  };
  // A character needs 8 whole pixels between textX and the right side: 15 - 8 = 7 shows nothing,
  // 16 - 8 = 8 shows one letter. The last two cases start the text beyond the window and far to
  // the left of the screen.
  const Case cases[] = {
      {8, 8, 0, "A"},
      {7, 8, 0, ""},
      {0, 8, 0, ""},
      {15, 8, 8, ""},
      {16, 8, 8, "A"},
      {-50, 8, 0, ""},
      {100, 7, 0, ""},
      {100, 0, 0, ""},
      {100, -9, 0, ""},
      {100, 8, 200, ""},
      {100, 8, -2000000000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " textX " << c.textX);
    TextWindow window;
    window.x = 40, window.y = 40, window.w = c.w, window.h = c.h, window.textX = c.textX;
    window.AddLine("ABC");
    ClearBuffer(ScreenBuffer);
    window.Draw();
    // A negative textX is read back at the window's own left side. Cells far off the screen would
    // read as empty whatever had been drawn.
    EXPECT_EQ(ReadText(40 + (c.textX >= 0 ? c.textX : 0), 40, 3, kText), c.shown);
    if (std::string(c.shown).empty()) {
      // ReadText looks at three cells only; the whole frame is searched so that text drawn in a
      // wrong place is found too.
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(Screen(x, y), 0);
    }
  }
}

TEST_F(WindowTest, PagerShowsPagesWithTheMarkerWhileLinesFollow) {
  TextList list;
  FillList(list, Numbered("LINE ", 6));
  PagerWindow pager(6, 160, 308, 32, list);
  // The marker has the bottom right cell of the window, in the same row as the fourth line but
  // well to the right of its text.
  const int markerX = 6 + 308 - 8, markerY = 160 + 32 - 8;
  EXPECT_EQ(Shown(pager, 4), (std::vector<std::string>{"", "", "", ""}))
      << "nothing before the first page";
  ASSERT_TRUE(pager.NextPage());
  EXPECT_EQ(Shown(pager, 4), (std::vector<std::string>{"LINE 1", "LINE 2", "LINE 3", "LINE 4"}));
  EXPECT_EQ(DrawsWithMarker(pager, markerX, markerY, kCharMoreBelow), 8);
  ASSERT_TRUE(pager.NextPage());
  EXPECT_EQ(Shown(pager, 4), (std::vector<std::string>{"LINE 3", "LINE 4", "LINE 5", "LINE 6"}));
  EXPECT_EQ(DrawsWithMarker(pager, markerX, markerY, kCharMoreBelow), 0);
  EXPECT_FALSE(pager.NextPage());
  EXPECT_EQ(Shown(pager, 4), (std::vector<std::string>{"LINE 3", "LINE 4", "LINE 5", "LINE 6"}));
}

TEST_F(WindowTest, PagerOverAnEmptyListHasNothingToShow) {
  TextList empty;
  PagerWindow pager(6, 160, 308, 32, empty);
  EXPECT_FALSE(pager.NextPage());
  EXPECT_EQ(pager.head, 0);
  EXPECT_EQ(pager.firstRow, 0);
}

TEST_F(WindowTest, AutosizedMenuFitsItsItemsAndNeverScrolls) {
  TextList items;
  FillList(items, {"YES", "NOT AT ALL"});
  MenuWindow menu(240, 140, 32, 16, items, true);
  // The longest label has 10 characters: 80 pixels, plus one 8-pixel cell on each side for the
  // cursor and the markers. The 32 by 16 passed in is replaced.
  EXPECT_EQ(menu.w, 96);
  EXPECT_EQ(menu.h, 16);
  EXPECT_EQ(menu.itemCount, 2);
  EXPECT_EQ(menu.textX, 8);
  menu.x = 310 - menu.w;  // where conversations put it
  menu.y = 180 - menu.h;
  EXPECT_EQ(Shown(menu, 2), (std::vector<std::string>{"YES", "NOT AT ALL"}));
  // This reads the frame the last Shown call left behind, so no draw may come in between.
  EXPECT_EQ(ReadText(214, 164, 1, kMarkerColour), std::string(1, kCharCursor));
  EXPECT_TRUE(menu.MoveDown());
  EXPECT_EQ(menu.topItem, 0);
  EXPECT_EQ(DrawsWithMarker(menu, 214, 172, kCharCursor), 16) << "the cursor does not blink";
  EXPECT_EQ(DrawsWithMarker(menu, 214 + 96 - 8, 164, kCharMoreAbove), 0);
  EXPECT_EQ(DrawsWithMarker(menu, 214 + 96 - 8, 172, kCharMoreBelow), 0);
}

TEST_F(WindowTest, CursorStopsAtTheFirstAndLastItem) {
  TextList items;
  FillList(items, {"A", "B"});
  MenuWindow menu(0, 0, 100, 16, items, false);
  EXPECT_FALSE(menu.MoveUp());
  EXPECT_EQ(menu.selected, 0);
  EXPECT_TRUE(menu.MoveDown());
  EXPECT_FALSE(menu.MoveDown());
  EXPECT_EQ(menu.selected, 1);
  EXPECT_TRUE(menu.MoveUp());
  EXPECT_EQ(menu.selected, 0);

  TextList none;
  // An autosized menu without items has no height, yet its cursor is still drawn at the top left,
  // and selected stays 0 instead of going below it.
  MenuWindow empty(50, 50, 100, 16, none, true);
  EXPECT_FALSE(empty.MoveDown());
  EXPECT_FALSE(empty.MoveUp());
  EXPECT_EQ(empty.selected, 0);
  EXPECT_EQ(empty.h, 0);
  ClearBuffer(ScreenBuffer);
  empty.Draw();
  EXPECT_EQ(ReadText(50, 50, 1, kMarkerColour), std::string(1, kCharCursor));
}

TEST_F(WindowTest, MenuScrollsToKeepTheCursorInView) {
  TextList items;
  FillList(items, Numbered("ITEM ", 5));
  MenuWindow menu(100, 50, 100, 24, items, false);  // 3 rows
  const int markerX = 100 + 100 - 8;
  struct Step {
    bool down;
    bool moved;
    int selected, topItem;
    bool above, below;  // markers shown
  };
  // The view moves only when the cursor would leave its 3 rows. Going down to item 3 makes topItem
  // 3 - 2 = 1; going back up, it stays at 2 until item 1 is selected. The upper marker needs
  // topItem above 0, the lower one topItem + 3 below 5.
  const Step steps[] = {
      {true, true, 1, 0, false, true},  {true, true, 2, 0, false, true},
      {true, true, 3, 1, true, true},   {true, true, 4, 2, true, false},
      {true, false, 4, 2, true, false}, {false, true, 3, 2, true, false},
      {false, true, 2, 2, true, false}, {false, true, 1, 1, true, true},
      {false, true, 0, 0, false, true}, {false, false, 0, 0, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "to " << s.selected);
    EXPECT_EQ(s.down ? menu.MoveDown() : menu.MoveUp(), s.moved);
    EXPECT_EQ(menu.selected, s.selected);
    EXPECT_EQ(menu.topItem, s.topItem);
    std::vector<std::string> rows;
    rows.reserve(3);
    for (int i = 0; i < 3; ++i) rows.push_back("ITEM " + std::to_string(s.topItem + i + 1));
    EXPECT_EQ(Shown(menu, 3), rows);
    EXPECT_EQ(ReadText(100, 50 + 8 * (s.selected - s.topItem), 1, kMarkerColour),
              std::string(1, kCharCursor));
    EXPECT_EQ(DrawsWithMarker(menu, markerX, 50, kCharMoreAbove), s.above ? 8 : 0);
    EXPECT_EQ(DrawsWithMarker(menu, markerX, 50 + 16, kCharMoreBelow), s.below ? 8 : 0);
  }
}

// A menu of 30 items with a label of 50 characters, placed as conversations
// place menus: it grows only as far as the screen allows and scrolls.
TEST_F(WindowTest, OversizedMenuStaysOnTheScreenAndUsable) {
  TextList items;
  std::vector<std::string> labels = Numbered("CHOICE ", 30);
  // The 42 letters are more than the 37 columns compared below, so the cut row holds nothing but
  // X.
  labels[29] = std::string(42, 'X') + " CHOICE 30";
  FillList(items, labels);
  MenuWindow menu(240, 140, 32, 16, items, true);
  // Placed only after construction, because the position depends on the size the constructor
  // worked out.
  menu.y = 180 - menu.h;
  menu.x = 310 - menu.w;
  EXPECT_EQ(menu.h, 8 * kMaxMenuRows);
  EXPECT_EQ(menu.w, 8 * kMaxMenuLabel + 16);
  EXPECT_GE(menu.x, 0);
  EXPECT_GE(menu.y, 0);
  while (menu.MoveDown()) {
  }
  EXPECT_EQ(menu.selected, 29);
  EXPECT_EQ(menu.topItem, 30 - kMaxMenuRows);
  std::vector<std::string> rows = Shown(menu, kMaxMenuRows);
  // CHOICE 9 is item index 8, the topItem of 30 - 22: the menu has 22 rows, is 176 pixels high and
  // starts at y 4.
  EXPECT_EQ(rows.front(), "CHOICE 9");
  EXPECT_EQ(rows.back(), labels[29].substr(0, 37)) << "cut to the columns, not beyond";
  const int cursorY = menu.y + 8 * (kMaxMenuRows - 1);
  EXPECT_LE(cursorY + 8, kScreenHeight);
  EXPECT_EQ(ReadText(menu.x, cursorY, 1, kMarkerColour), std::string(1, kCharCursor));
  EXPECT_EQ(DrawsWithMarker(menu, menu.x + menu.w - 8, menu.y, kCharMoreAbove), 8);
}

TEST_F(WindowTest, WithTheEmptySkinOnlyTextAndMarkersAreDrawn) {
  TextList list;
  FillList(list, Numbered("LINE ", 6));
  PagerWindow pager(6, 160, 308, 32, list);
  pager.NextPage();
  // The background must differ from both glyph colours. Any value other than these three would
  // mean that something besides text and markers had been painted, or the frame cleared.
  std::fill(ScreenBuffer.begin(), ScreenBuffer.end(), 99);
  pager.frameCounter = 7;  // the marker shows in the next draw
  pager.Draw();
  int text = 0, markers = 0;
  for (std::uint8_t pixel : ScreenBuffer) {
    ASSERT_TRUE(pixel == 99 || pixel == kText || pixel == kMarkerColour);
    text += pixel == kText;
    markers += pixel == kMarkerColour;
  }
  EXPECT_GT(text, 0);
  EXPECT_GT(markers, 0);
}

// The wallpaper's grid starts on the window's corner also where the clip
// rectangle cuts the window, and a window far outside the screen is not
// wrapped round into view.
TEST_F(WindowTest, WindowsReachingPastTheScreen) {
  Skin skin;
  // Colours run from 1 to 35 and never 0, so a 0 on the screen means that nothing was drawn there.
  skin.wallpaper = Pattern(7, 5, 1, [](int i, int j) { return i + 7 * j; });
  skin.top.thickness = 3;
  skin.top.center.image = Pattern(4, 3, 100, [](int i, int) { return i; });
  FramedWindow window;
  window.skin = &skin;
  window.x = -12, window.y = -9, window.w = 40, window.h = 30;
  window.Draw();
  for (int y = 0; y <= 21; ++y)
    for (int x = 0; x <= 28; ++x)
      ASSERT_EQ(Screen(x, y), 1 + (x + 12) % 7 + 7 * ((y + 9) % 5)) << x << "," << y;
  EXPECT_EQ(Screen(29, 0), 0);
  EXPECT_EQ(Screen(0, 22), 0);

  // Places beyond the 16-bit coordinates; wrapped, some would land on the
  // screen. Sums of position and size are taken without overflow.
  ClearBuffer(ScreenBuffer);
  constexpr std::int32_t kMax = 2147483647, kMin = -kMax - 1;
  // Cut to 16 bits, 65546 becomes 10, which is in view. The kMax rows have a right or lower side
  // beyond 32 bits, and the last row ends at y -1, just above the screen.
  const std::int32_t far[][4] = {
      {65536 + 10, 10, 40, 16}, {10, 65536 + 10, 40, 16}, {-65536 + 10, 10, 40, 16},
      {-40000, -40000, 40, 16}, {kMin, kMin, 40, 16},     {kMax, 10, kMax, kMax},
      {10, kMin, kMax, kMax},
  };
  for (const auto& place : far) {
    TextWindow text;
    text.skin = &skin;
    text.x = place[0], text.y = place[1], text.w = place[2], text.h = place[3];
    text.AddLine("FAR");
    text.Draw();
  }
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(Screen(x, y), 0) << x << "," << y;
}

TEST_F(WindowTest, DrawingKeepsToTheCallersClipRectangle) {
  Skin skin;
  skin.wallpaper = Pattern(4, 4, 0, [](int, int) { return 0; });
  // One lit pixel in each 4 by 4 tile shows where the grid starts. Counted from the window's
  // corner the first lit column inside the clip is 52; counted from the clip's corner it would be
  // 50.
  skin.wallpaper->pixels()[0] = 9;
  const ClipBounds narrow{50, 59, 40, 49};
  ClipRect = narrow;
  FramedWindow window;
  window.skin = &skin;
  window.x = 0, window.y = 0, window.w = 200, window.h = 100;
  window.Draw();
  // Draw has to give back the caller's rectangle, not the full screen.
  EXPECT_EQ(ClipRect.MinX, narrow.MinX);
  EXPECT_EQ(ClipRect.MaxX, narrow.MaxX);
  EXPECT_EQ(ClipRect.MinY, narrow.MinY);
  EXPECT_EQ(ClipRect.MaxY, narrow.MaxY);
  // TearDown expects the full-screen rectangle, so the narrow one must be gone before the test
  // ends.
  ResetClipRect();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      bool inside = x >= 50 && x <= 59 && y >= 40 && y <= 49;
      ASSERT_EQ(Screen(x, y), inside && x % 4 == 0 && y % 4 == 0 ? 9 : 0) << x << "," << y;
    }
}

}  // namespace
