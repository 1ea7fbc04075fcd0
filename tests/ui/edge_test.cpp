// Drawing one border edge along a span: start and end pieces, the tiled
// center, short spans, spans that reach past the screen, and the clip
// rectangle.
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/skin.h"

namespace {

using namespace uitest;

// A piece `along` pixels along the run and `across` pixels across it.
SkinPiece Piece(int along, int across, int colour, bool vertical) {
  return vertical ? SolidPiece(across, along, colour) : SolidPiece(along, across, colour);
}

// A center piece 5 pixels along whose pixel k along the run has colour 10 + k.
SkinPiece Striped(int across, bool vertical) {
  SkinPiece piece = Piece(5, across, 0, vertical);
  for (int j = 0; j < piece.image->height; ++j)
    for (int i = 0; i < piece.image->width; ++i)
      piece.image->pixels()[j * piece.image->width + i] = 10 + (vertical ? j : i);
  return piece;
}

// Draws the edge along a run from `start` for `length` pixels, with the
// strip's first row (column) at `acrossStart`.
void Draw(const SkinEdge& edge, bool vertical, int start, int acrossStart, int length) {
  if (vertical) {
    DrawVerticalEdge(acrossStart, start, length, edge);
  } else {
    DrawHorizontalEdge(start, acrossStart, length, edge);
  }
}

// The frame pixel at a run and across position.
int At(bool vertical, int run, int across) {
  return vertical ? Screen(across, run) : Screen(run, across);
}

// Expects colour(run) at across positions first..first+1 for runs 0..199,
// and nothing on the lines just outside the strip.
template <typename F>
void ExpectStrip(bool vertical, int first, F colour) {
  for (int run = 0; run < kScreenHeight; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(At(vertical, run, first), colour(run));
    ASSERT_EQ(At(vertical, run, first + 1), colour(run));
    ASSERT_EQ(At(vertical, run, first - 1), 0);
    ASSERT_EQ(At(vertical, run, first + 2), 0);
  }
}

class EdgeDrawing : public UiTest, public testing::WithParamInterface<bool> {
 protected:
  bool vertical() const { return GetParam(); }
};

TEST_P(EdgeDrawing, StartPiecesThenEndPiecesThenTheCenterBetween) {
  SkinEdge edge;
  edge.startPieces.push_back(Piece(3, 2, 1, vertical()));
  edge.startPieces.push_back(Piece(2, 2, 2, vertical()));
  edge.endPieces.push_back(Piece(4, 2, 3, vertical()));
  edge.endPieces.push_back(Piece(2, 2, 4, vertical()));
  edge.center = Striped(2, vertical());
  Draw(edge, vertical(), 20, 50, 40);
  // Start pieces on 20..24, end pieces back from 60 on 56..59 and 54..55;
  // the center covers 25..54, one pixel more than the room left, over the
  // first column of the last end piece drawn.
  ExpectStrip(vertical(), 50, [](int run) {
    if (run >= 20 && run <= 22) return 1;
    if (run >= 23 && run <= 24) return 2;
    if (run >= 25 && run <= 54) return 10 + (run - 25) % 5;
    if (run == 55) return 4;
    if (run >= 56 && run <= 59) return 3;
    return 0;
  });
}

TEST_P(EdgeDrawing, SpanShorterThanItsPiecesDrawsThemAllAndNoCenter) {
  SkinEdge edge;
  edge.startPieces.push_back(Piece(6, 2, 1, vertical()));
  edge.endPieces.push_back(Piece(6, 2, 3, vertical()));
  edge.center = Striped(2, vertical());
  Draw(edge, vertical(), 20, 50, 8);
  ExpectStrip(vertical(), 50, [](int run) {
    if (run >= 20 && run <= 21) return 1;
    if (run >= 22 && run <= 27) return 3;
    return 0;
  });
}

TEST_P(EdgeDrawing, SpanStartingOffTheScreenIsTiledFromTheVisibleEdge) {
  SkinEdge edge;
  edge.startPieces.push_back(Piece(4, 2, 1, vertical()));
  edge.center = Striped(2, vertical());
  Draw(edge, vertical(), -13, 50, 100);
  // The center runs from -9 to 87; its copies start at 0.
  ExpectStrip(vertical(), 50, [](int run) { return run <= 87 ? 10 + run % 5 : 0; });
}

TEST_P(EdgeDrawing, KeepsToTheClipRectangleAndLeavesItAsItWas) {
  SkinEdge edge;
  edge.startPieces.push_back(Piece(8, 2, 1, vertical()));
  edge.center = Striped(2, vertical());
  const ClipBounds narrow = vertical() ? ClipBounds{0, 319, 30, 40} : ClipBounds{30, 40, 0, 199};
  ClipRect = narrow;
  Draw(edge, vertical(), 25, 50, 40);
  EXPECT_EQ(ClipRect.MinX, narrow.MinX);
  EXPECT_EQ(ClipRect.MaxX, narrow.MaxX);
  EXPECT_EQ(ClipRect.MinY, narrow.MinY);
  EXPECT_EQ(ClipRect.MaxY, narrow.MaxY);
  ResetClipRect();
  // The start piece shows on 30..32; the center copies start where the
  // clip rectangle lets them in, at 33.
  ExpectStrip(vertical(), 50, [](int run) {
    if (run >= 30 && run <= 32) return 1;
    if (run >= 33 && run <= 40) return 10 + (run - 33) % 5;
    return 0;
  });
}

// A piece whose place lies beyond the 16-bit coordinates is far off the
// screen; it must not wrap round into view.
TEST_P(EdgeDrawing, PiecesFarPastTheScreenStayOutOfView) {
  SkinEdge wide;
  wide.startPieces.push_back(Piece(65535, 2, 0, vertical()));  // transparent
  wide.startPieces.push_back(Piece(5, 2, 7, vertical()));      // at 65546, not 10
  wide.center = Striped(2, vertical());
  Draw(wide, vertical(), 11, 50, 32767);
  Draw(wide, vertical(), 32767, 60, 32767);
  Draw(wide, vertical(), -32768, 70, 32767);
  SkinEdge centerOnly;
  centerOnly.center = Striped(2, vertical());
  Draw(centerOnly, vertical(), 32000, 80, 32767);
  Draw(centerOnly, vertical(), -32768, 90, 32767);  // ends at -1
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(Screen(x, y), 0) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(HorizontalAndVertical, EdgeDrawing, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Vertical" : "Horizontal";
                         });

}  // namespace
