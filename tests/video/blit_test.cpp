// The clipped transparent blit, the tiling fill, and cutting pictures.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "common/fatal.h"
#include "video/blit.h"

namespace {

// An image whose pixel (x, y) is f(x, y).
template <typename F>
std::unique_ptr<Image> MakeImage(int w, int h, F f) {
  std::unique_ptr<Image> image = Image::Allocate(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->pixels()[y * w + x] = static_cast<std::uint8_t>(f(x, y));
  return image;
}

// No pixel is 0, and every pixel of a row differs from its neighbours.
int Distinct(int x, int y) { return (y * 40 + x) % 255 + 1; }

int Pixel(const Image& image, int x, int y) { return image.pixels()[y * image.width + x]; }
int Screen(int x, int y) { return ScreenBuffer[y * kScreenWidth + x]; }

// Draws pixel by pixel, testing each against ClipRect cut to the frame.
void ReferenceDraw(int x, int y, const Image& image, Frame& frame) {
  int minX = std::max<int>(ClipRect.MinX, 0), maxX = std::min<int>(ClipRect.MaxX, 319);
  int minY = std::max<int>(ClipRect.MinY, 0), maxY = std::min<int>(ClipRect.MaxY, 199);
  for (int r = 0; r < image.height; ++r) {
    for (int k = 0; k < image.width; ++k) {
      int sx = x + k, sy = y + r, p = Pixel(image, k, r);
      if (sx >= minX && sx <= maxX && sy >= minY && sy <= maxY && p != 0) {
        frame[sy * kScreenWidth + sx] = static_cast<std::uint8_t>(p);
      }
    }
  }
}

class BlitTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetClipRect();
    ClearBuffer(ScreenBuffer);
  }
  void TearDown() override { ResetClipRect(); }
};

// Where a drawing should land: screen box (x, y, w, h) showing the image
// from source pixel (sx, sy); w = 0 for nothing drawn.
struct Box {
  int x, y, w, h, sx, sy;
};

// Every screen pixel inside the box shows its source pixel; all others are 0.
void ExpectOnlyBox(const Image& image, const Box& b) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      bool inside = x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
      int expected = inside ? Pixel(image, b.sx + x - b.x, b.sy + y - b.y) : 0;
      ASSERT_EQ(Screen(x, y), expected) << "at " << x << "," << y;
    }
  }
}

struct EdgeCase {
  const char* what;
  ClipBounds clip;
  int width, x, y;
  Box drawn;
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.what; }

class DrawSpriteEdges : public BlitTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(DrawSpriteEdges, DrawsExactlyTheVisiblePart) {
  const EdgeCase& c = GetParam();
  ClipRect = c.clip;
  std::unique_ptr<Image> image = MakeImage(c.width, 16, Distinct);
  DrawSprite(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), *image);
  ExpectOnlyBox(*image, c.drawn);
}

constexpr ClipBounds kFull = kFullScreenClip;
constexpr ClipBounds kLowMaxY{0, 319, 0, 150};
constexpr ClipBounds kNarrow{100, 115, 20, 180};

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawSpriteEdges,
    testing::Values(
        EdgeCase{"bottom_right_corner", kFull, 16, 312, 195, {312, 195, 8, 5, 0, 0}},
        EdgeCase{"above_the_top", kFull, 16, -4, -20, {0, 0, 0, 0, 0, 0}},
        EdgeCase{"top_left_corner", kFull, 16, -4, -10, {0, 0, 12, 6, 4, 10}},
        EdgeCase{"last_row_above_MaxY", kLowMaxY, 16, 50, 134, {50, 134, 16, 16, 0, 0}},
        EdgeCase{"last_row_on_MaxY", kLowMaxY, 16, 50, 135, {50, 135, 16, 16, 0, 0}},
        EdgeCase{"last_row_below_MaxY", kLowMaxY, 16, 50, 136, {50, 136, 16, 15, 0, 0}},
        EdgeCase{"wider_than_the_clip", kNarrow, 40, 90, 30, {100, 30, 16, 16, 10, 0}},
        EdgeCase{"left_of_the_clip", kNarrow, 16, 84, 30, {0, 0, 0, 0, 0, 0}},
        EdgeCase{"far_outside", kFull, 16, -32768, 32767, {0, 0, 0, 0, 0, 0}},
        EdgeCase{
            "clip_beyond_the_frame", {-50, 400, -9, 300}, 40, 300, -5, {300, 0, 20, 11, 0, 5}}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.what); });

TEST_F(BlitTest, ColourZeroShowsWhatIsUnderneath) {
  std::fill(ScreenBuffer.begin(), ScreenBuffer.end(), 9);
  // A checkerboard of 0 and 200, drawn at widths that use the 16-pixel
  // steps and the single pixels after them.
  std::unique_ptr<Image> image =
      MakeImage(35, 3, [](int x, int y) { return (x + y) % 2 ? 200 : 0; });
  DrawSprite(10, 10, *image);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 35; ++x) EXPECT_EQ(Screen(10 + x, 10 + y), (x + y) % 2 ? 200 : 9);
  EXPECT_EQ(Screen(45, 10), 9);
}

TEST_F(BlitTest, EmptyImagesDrawNothing) {
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    std::unique_ptr<Image> image = Image::Allocate(w, h);
    DrawSprite(0, 0, *image);
    DrawTiled(3, 3, *image);
  }
  EXPECT_TRUE(std::all_of(ScreenBuffer.begin(), ScreenBuffer.end(), [](int p) { return p == 0; }));
}

// Draws `rounds` random images into random clip rectangles, each with
// DrawSprite and with the reference, and compares the whole frame after
// each. pick(between) gives the image's width, height and position.
template <typename Pick>
void CompareWithReference(int rounds, std::uint32_t seed, Pick pick) {
  std::mt19937 random(seed);
  auto between = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  Frame expected{};
  for (int round = 0; round < rounds; ++round) {
    int minX = between(-20, 319), minY = between(-20, 199);
    ClipRect = {static_cast<std::int16_t>(minX), static_cast<std::int16_t>(between(minX, 340)),
                static_cast<std::int16_t>(minY), static_cast<std::int16_t>(between(minY, 220))};
    auto [w, h, x, y] = pick(between);
    int holes = between(0, 100);
    std::unique_ptr<Image> image =
        MakeImage(w, h, [&](int, int) { return between(0, 99) < holes ? 0 : between(1, 255); });
    ReferenceDraw(x, y, *image, expected);
    DrawSprite(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), *image);
    ASSERT_EQ(ScreenBuffer, expected)
        << "round " << round << ": " << w << "x" << h << " at " << x << "," << y;
  }
}

struct Placement {
  int w, h, x, y;
};

TEST_F(BlitTest, MatchesThePixelByPixelReference) {
  CompareWithReference(3000, 20240611, [](auto between) {
    return Placement{between(1, 70), between(1, 40), between(-80, 330), between(-50, 210)};
  });
}

// 16x16 tiles, drawn whole when they lie inside the clip: placed on or
// next to the clip's edges as often as well inside it, so that a tile one
// pixel past an edge is cut and one touching it is not.
TEST_F(BlitTest, TilesMatchThePixelByPixelReference) {
  CompareWithReference(3000, 7, [](auto between) {
    // Near the low edge, near the high edge, or anywhere.
    auto place = [&between](int lo, int hi, int anywhere) {
      switch (between(0, 2)) {
        case 0: return lo + between(-2, 2);
        case 1: return hi - 15 + between(-2, 2);
        default: return between(-20, anywhere);
      }
    };
    int x = place(ClipRect.MinX, ClipRect.MaxX, 320);
    int y = place(ClipRect.MinY, ClipRect.MaxY, 200);
    return Placement{16, 16, x, y};
  });
}

// The screen columns where the tiled image's column 0 shows, on row y.
std::set<int> MarkerColumns(int y) {
  std::set<int> columns;
  for (int x = 0; x < kScreenWidth; ++x)
    if (Screen(x, y) == 5) columns.insert(x);
  return columns;
}

std::set<int> Every16From(int first, int last) {
  std::set<int> columns;
  for (int x = first; x <= last; x += 16) columns.insert(x);
  return columns;
}

TEST_F(BlitTest, TiledOffsetsShiftTheGrid) {
  // Column 0 and row 0 of the image are colour 5, the rest colour 1.
  std::unique_ptr<Image> image =
      MakeImage(16, 10, [](int x, int y) { return x == 0 || y == 0 ? 5 : 1; });
  const struct {
    int dx, firstMarker;
  } cases[] = {{3, 3}, {-3, 13}, {16, 0}, {0, 0}, {-32768, 0}, {32767, 15}};
  for (const auto& c : cases) {
    ClearBuffer(ScreenBuffer);
    DrawTiled(static_cast<std::int16_t>(c.dx), 0, *image);
    EXPECT_EQ(MarkerColumns(5), Every16From(c.firstMarker, 319)) << "dx " << c.dx;
    EXPECT_TRUE(
        std::none_of(ScreenBuffer.begin(), ScreenBuffer.end(), [](int p) { return p == 0; }));
  }
  ClearBuffer(ScreenBuffer);
  DrawTiled(0, 3, *image);  // rows 3 - 10 = -7 and on: markers on rows 3, 13, 23...
  for (int y = 0; y < kScreenHeight; ++y) EXPECT_EQ(Screen(7, y), y % 10 == 3 ? 5 : 1) << y;
}

TEST_F(BlitTest, TiledFillCoversExactlyTheClip) {
  std::unique_ptr<Image> image =
      MakeImage(7, 5, [](int x, int y) { return x == 0 && y == 0 ? 5 : 1; });
  ClipRect = {40, 100, 30, 61};
  DrawTiled(0, 0, *image);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      bool inside = x >= 40 && x <= 100 && y >= 30 && y <= 61;
      bool corner = inside && (x - 40) % 7 == 0 && (y - 30) % 5 == 0;
      ASSERT_EQ(Screen(x, y), corner ? 5 : inside ? 1 : 0) << x << "," << y;
    }
  }
}

TEST_F(BlitTest, CutFramesNumbersRowByRow) {
  std::unique_ptr<Image> sheet =
      MakeImage(320, 200, [](int x, int y) { return (x * 3 + y * 11) % 256; });
  FrameTable table;
  CutFrames(*sheet, 14, 9, 16, 16, 18, 1, 1, 0, 198, table);
  const struct {
    int index, left, top;
  } corners[] = {{0, 14, 9}, {1, 31, 9}, {17, 303, 9}, {18, 14, 26}, {197, 303, 179}};
  for (const auto& c : corners) {
    ASSERT_TRUE(table[c.index]);
    const Image& frame = *table[c.index];
    ASSERT_EQ(frame.width, 16);
    ASSERT_EQ(frame.height, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(Pixel(frame, x, y), Pixel(*sheet, c.left + x, c.top + y)) << c.index;
  }
  for (int i = 0; i < 198; ++i) EXPECT_TRUE(table[i]) << i;
  for (int i = 198; i < kFrameTableSize; ++i) EXPECT_FALSE(table[i]) << i;
}

TEST_F(BlitTest, CutFramesStopsAtTheEndOfTheTable) {
  std::unique_ptr<Image> sheet = MakeImage(64, 8, Distinct);
  FrameTable table;
  CutFrames(*sheet, 0, 0, 8, 8, 8, 0, 0, 250, 20, table);
  for (int i = 250; i < kFrameTableSize; ++i) {
    ASSERT_TRUE(table[i]);
    EXPECT_EQ(Pixel(*table[i], 0, 0), Pixel(*sheet, (i - 250) * 8, 0));
  }
  CutFrames(*sheet, 0, 0, 8, 8, 0, 0, 0, 0, 5, table);  // no frames per row: nothing cut
  EXPECT_FALSE(table[0]);
}

TEST_F(BlitTest, CutRectanglesOutsideTheSourceGiveColourZero) {
  std::unique_ptr<Image> source = MakeImage(10, 6, Distinct);
  const struct {
    int x1, y1, x2, y2;
  } rects[] = {
      {-3, -2, 4, 3}, {7, 4, 12, 9}, {20, 20, 24, 22}, {-32768, 0, -32760, 5}, {2, 1, 5, 4}};
  for (const auto& r : rects) {
    std::unique_ptr<Image> piece;
    CutImage(*source, r.x1, r.y1, r.x2, r.y2, piece);
    ASSERT_EQ(piece->width, r.x2 - r.x1 + 1);
    ASSERT_EQ(piece->height, r.y2 - r.y1 + 1);
    for (int j = 0; j < piece->height; ++j) {
      for (int i = 0; i < piece->width; ++i) {
        int sx = r.x1 + i, sy = r.y1 + j;
        bool inside = sx >= 0 && sx < 10 && sy >= 0 && sy < 6;
        ASSERT_EQ(Pixel(*piece, i, j), inside ? Pixel(*source, sx, sy) : 0) << i << "," << j;
      }
    }
  }
  std::unique_ptr<Image> reversed;
  CutImage(*source, 5, 1, 4, 3, reversed);
  EXPECT_EQ(reversed->width, 0);
  EXPECT_EQ(reversed->height, 3);
}

TEST_F(BlitTest, CopyRectNeedsRoomInTheDestination) {
  std::unique_ptr<Image> source = MakeImage(10, 6, Distinct);
  std::unique_ptr<Image> destination = MakeImage(4, 4, [](int, int) { return 77; });
  CopyRect(*source, 1, 1, 2, 5, *destination);  // 2 x 5 fits in 16 pixels
  EXPECT_EQ(destination->width, 2);
  EXPECT_EQ(destination->height, 5);
  EXPECT_EQ(Pixel(*destination, 1, 4), Pixel(*source, 2, 5));
  EXPECT_THROW(CopyRect(*source, 0, 0, 3, 3, *destination), FatalError);  // 16 > 10 now
  EXPECT_EQ(destination->width, 2);
}

TEST_F(BlitTest, SavedClipRectRestoresOnUnwinding) {
  try {
    SavedClipRect saved;
    ClipRect = {10, 20, 30, 40};
    throw FatalError("unwinding");
  } catch (const FatalError&) {
  }
  EXPECT_EQ(ClipRect.MinX, 0);
  EXPECT_EQ(ClipRect.MaxX, 319);
  EXPECT_EQ(ClipRect.MinY, 0);
  EXPECT_EQ(ClipRect.MaxY, 199);
}

}  // namespace
