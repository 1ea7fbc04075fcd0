// A grid source's "gridlines COLOUR", with which the starter's tile sheet
// shows where to paint: every pixel outside the 198 slots in that colour,
// the slots as drawn, and the line refused outside a grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/fatal.h"
#include "game/artc/artsource.h"

namespace {

std::string SlotRows(char c) {
  std::string rows;
  for (int row = 0; row < kTileSize; ++row) rows += std::string(kTileSize, c) + "\n";
  return rows;
}

TEST(GridLines, PaintEverythingOutsideTheSlotsAndNothingInThem) {
  std::string source = "grid\ngridlines 9\nkey x 5\ntile 0 first\n" + SlotRows('x') +
                       "\ntile 197 last\n" + SlotRows('x');
  ArtImage canvas = ParseArt(source, "g.txt", nullptr).canvas;
  auto at = [&canvas](int x, int y) { return canvas.pixels[y * canvas.width + x]; };
  EXPECT_EQ(at(13, 9), 9);     // the left margin
  EXPECT_EQ(at(14, 8), 9);     // the top margin
  EXPECT_EQ(at(14, 9), 5);     // slot 0's first pixel
  EXPECT_EQ(at(29, 24), 5);    // and its last
  EXPECT_EQ(at(30, 9), 9);     // the gap after it
  EXPECT_EQ(at(14, 25), 9);    // the gap below it
  EXPECT_EQ(at(31, 9), 0);     // slot 1, not drawn
  EXPECT_EQ(at(303, 179), 5);  // slot 197, the last, at column 17 of row 10
  EXPECT_EQ(at(319, 179), 9);  // the right margin
  EXPECT_EQ(at(303, 195), 9);  // the bottom margin
  auto count = [&canvas](int colour) {
    return std::count(canvas.pixels.begin(), canvas.pixels.end(), colour);
  };
  EXPECT_EQ(count(0), 196 * kTileSize * kTileSize);
  EXPECT_EQ(count(9), kSheetWidth * kSheetHeight - kSheetSlots * kTileSize * kTileSize);
}

TEST(GridLines, OnlyAGridHasThem) {
  EXPECT_THROW(ParseArt("picture 4 4\ngridlines 9\n", "p.txt", nullptr), FatalError);
  EXPECT_THROW(ParseArt("grid\ngridlines\n", "g.txt", nullptr), FatalError);
}

}  // namespace
