// Reading skin files: which lines cut which pieces, how the strips are
// aligned, and what happens to pieces that have nothing sound to cut.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "common/fatal.h"
#include "tests/ui/ui_fixture.h"
#include "ui/skin.h"

namespace {

using namespace uitest;

constexpr int kPicWidth = 64, kPicHeight = 32;

// The source picture: no pixel is 0 and neighbours differ.
int Src(int x, int y) { return (x + kPicWidth * y) % 255 + 1; }

// Expects the image to be the w x h rectangle of the source picture at (x, y).
void ExpectCut(const std::unique_ptr<Image>& image, int x, int y, int w, int h) {
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, w);
  ASSERT_EQ(image->height, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      ASSERT_EQ(image->pixels()[j * w + i], Src(x + i, y + j)) << "pixel " << i << "," << j;
}

class SkinFile : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WritePicture("PIC.PCX", kPicWidth, kPicHeight, Src);
  }
  // Loads the skin text, after a line naming the source picture.
  void Load(const std::string& text, const std::string& image = "#image \"PIC.PCX\"\n") {
    folder_.Write("SKIN.SKN", image + text);
    LoadSkin(skin_, "SKIN.SKN");
  }
  ScratchFolder folder_;
  Skin skin_;
};

TEST_F(SkinFile, EachPieceIsCutFromItsRectangle) {
  Load(
      "#top\nLeft 0 0 7 7\nCenter 8 0 15 7\nRight 16 0 23 7\n#end\n"
      "#left\nCenter 0 8 7 15\n#end\n"
      "#wallpaper\nTexture 24 0 39 15\n#end\n");
  ASSERT_EQ(skin_.top.startPieces.size(), 1u);
  ASSERT_EQ(skin_.top.endPieces.size(), 1u);
  ExpectCut(skin_.top.startPieces[0].image, 0, 0, 8, 8);
  ExpectCut(skin_.top.center.image, 8, 0, 8, 8);
  ExpectCut(skin_.top.endPieces[0].image, 16, 0, 8, 8);
  ExpectCut(skin_.left.center.image, 0, 8, 8, 8);
  ExpectCut(skin_.wallpaper, 24, 0, 16, 16);
  EXPECT_EQ(skin_.top.thickness, 8);
  EXPECT_EQ(skin_.left.thickness, 8);
  EXPECT_EQ(skin_.bottom.thickness, 0);
  EXPECT_EQ(skin_.right.thickness, 0);
  EXPECT_TRUE(skin_.left.startPieces.empty() && skin_.left.endPieces.empty());
}

// Pieces 8, 6 and 4 pixels across their strip: the strip is 8 thick, and
// top and left pieces are moved against the window side of it.
TEST_F(SkinFile, StripIsAsThickAsItsTallestPieceAndHugsTheWindow) {
  struct Case {
    const char* block;
    SkinEdge Skin::*edge;
    const char* startWord;
    const char* endWord;
    bool vertical;
    int startOffset, centerOffset, endOffset;  // across the strip
  };
  const Case cases[] = {
      {"#top", &Skin::top, "Left", "Right", false, 0, 2, 4},
      {"#bottom", &Skin::bottom, "Left", "Right", false, 0, 0, 0},
      {"#left", &Skin::left, "Top", "Bottom", true, 0, 2, 4},
      {"#right", &Skin::right, "Top", "Bottom", true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    // Rectangles 4 long, and 8, 6 and 4 across.
    std::string text = std::string(c.block) + "\n";
    text += std::string(c.startWord) + (c.vertical ? " 0 0 7 3\n" : " 0 0 3 7\n");
    text += std::string("Center") + (c.vertical ? " 0 0 5 3\n" : " 0 0 3 5\n");
    text += std::string(c.endWord) + " 0 0 3 3\n#end\n";
    Load(text);
    const SkinEdge& edge = skin_.*c.edge;
    EXPECT_EQ(edge.thickness, 8);
    const SkinPiece* pieces[] = {&edge.startPieces.at(0), &edge.center, &edge.endPieces.at(0)};
    const int offsets[] = {c.startOffset, c.centerOffset, c.endOffset};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c.vertical ? pieces[i]->offsetX : pieces[i]->offsetY, offsets[i]) << i;
      EXPECT_EQ(c.vertical ? pieces[i]->offsetY : pieces[i]->offsetX, 0) << i;
    }
  }
}

// A top edge with an 8-pixel corner and a 6-pixel center, and the same
// pieces as a bottom edge: the bottom rows line up in the top edge, the
// top rows in the bottom edge.
TEST_F(SkinFile, ShorterPiecesAreDrawnAgainstTheWindowSide) {
  Load("#top\nLeft 0 0 3 7\nCenter 8 0 11 5\n#end\n#bottom\nLeft 0 0 3 7\nCenter 8 0 11 5\n#end\n");
  DrawHorizontalEdge(100, 20, 20, skin_.top);
  DrawHorizontalEdge(100, 60, 20, skin_.bottom);
  for (int row = 0; row < 8; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Screen(100, 20 + row), Src(0, row));  // the corner, whole
    EXPECT_EQ(Screen(100, 60 + row), Src(0, row));
    // Center copies from x 104 on: 2 rows lower in the top edge.
    EXPECT_EQ(Screen(104, 20 + row), row < 2 ? 0 : Src(8, row - 2));
    EXPECT_EQ(Screen(104, 60 + row), row < 6 ? Src(8, row) : 0);
  }
}

TEST_F(SkinFile, SecondCenterReplacesTheFirst) {
  Load("#top\nCenter 0 0 3 7\nCenter 10 2 11 4\n#end\n");
  ExpectCut(skin_.top.center.image, 10, 2, 2, 3);
  EXPECT_EQ(skin_.top.thickness, 8) << "the first image still widened the strip";
  EXPECT_EQ(skin_.top.center.offsetY, 5);
}

TEST_F(SkinFile, OnlyExactWordsCount) {
  Load(
      "\r\n// a comment line\n#end\nLeft 0 0 3 3\n#TOP\nCenter 0 0 3 3\n#end\n"
      "#top\r\nleft 0 0 3 3\nCENTER 0 0 3 3\nTop 0 0 3 3\nTexture 0 0 3 3\nRight 1 1 2 2\r\n#end\n"
      "#wallpaper\nCenter 0 0 3 3\n#end\n" +
      std::string("#bottom\nCenter") + std::string(250, ' ') + "4 4 9 9\n#end\n");
  EXPECT_TRUE(skin_.top.startPieces.empty());
  EXPECT_FALSE(skin_.top.center.image);
  ASSERT_EQ(skin_.top.endPieces.size(), 1u);
  ExpectCut(skin_.top.endPieces[0].image, 1, 1, 2, 2);
  EXPECT_FALSE(skin_.wallpaper);
  // The line was cut at 255 characters, before its numbers: 0 0 0 0.
  ExpectCut(skin_.bottom.center.image, 0, 0, 1, 1);
}

TEST_F(SkinFile, BlockWithoutEndTakesTheRestOfTheFile) {
  Load("#top\nLeft 0 0 3 3\n#left\nCenter 4 4 5 5\n");
  ExpectCut(skin_.top.center.image, 4, 4, 2, 2);
  EXPECT_EQ(skin_.top.startPieces.size(), 1u);
  EXPECT_EQ(skin_.left.thickness, 0);
  EXPECT_FALSE(skin_.left.center.image);
}

TEST_F(SkinFile, UnquotedPictureNameEndsAtItsFullStop) {
  WritePicture("PIC", 4, 4, [](int, int) { return 9; });
  Load("#wallpaper\nTexture 0 0 0 0\n#end\n", "#image PIC.PCX\n");
  ASSERT_TRUE(skin_.wallpaper);
  EXPECT_EQ(skin_.wallpaper->pixels()[0], 9) << "PIC was loaded, not PIC.PCX";
}

TEST_F(SkinFile, LaterPictureServesTheBlocksAfterIt) {
  WritePicture("OTHER.PCX", 4, 4, [](int, int) { return 200; });
  Load("#top\nCenter 1 1 1 1\n#end\n#image \"OTHER.PCX\"\n#bottom\nCenter 1 1 1 1\n#end\n");
  ExpectCut(skin_.top.center.image, 1, 1, 1, 1);
  ASSERT_TRUE(skin_.bottom.center.image);
  EXPECT_EQ(skin_.bottom.center.image->pixels()[0], 200);
}

TEST_F(SkinFile, OnlyPictureAndWallpaperGiveFourEmptyEdges) {
  Load("#wallpaper\nTexture 0 0 7 7\n#end\n");
  for (const SkinEdge* edge : {&skin_.top, &skin_.bottom, &skin_.left, &skin_.right}) {
    EXPECT_EQ(edge->thickness, 0);
    EXPECT_TRUE(edge->startPieces.empty() && edge->endPieces.empty());
    EXPECT_FALSE(edge->center.image);
  }
  ExpectCut(skin_.wallpaper, 0, 0, 8, 8);
}

// With no picture yet there is nothing to cut from: such lines are passed
// over and leave no piece and no thickness behind.
TEST_F(SkinFile, LinesBeforeAnyPictureCutNothing) {
  Load(
      "#top\nLeft 0 0 7 7\nCenter 0 0 3 3\nRight 0 0 7 7\n#end\n"
      "#wallpaper\nTexture 0 0 3 3\n#end\n"
      "#image \"PIC.PCX\"\n#left\nCenter 2 2 3 3\n#end\n",
      "");
  EXPECT_EQ(skin_.top.thickness, 0);
  EXPECT_TRUE(skin_.top.startPieces.empty() && skin_.top.endPieces.empty());
  EXPECT_FALSE(skin_.top.center.image);
  EXPECT_FALSE(skin_.wallpaper);
  ExpectCut(skin_.left.center.image, 2, 2, 2, 2);
}

// An empty rectangle, or one wholly outside the picture, cuts nothing; one
// that reaches past the picture's edges cuts the part inside it.
TEST_F(SkinFile, RectanglesAreCutToThePicture) {
  struct Case {
    const char* numbers;
    std::optional<std::array<int, 4>> cut;  // x, y, w, h of what is cut
  };
  const Case cases[] = {
      {"5 5 4 9", std::nullopt},
      {"5 9 9 5", std::nullopt},
      {"64 0 70 7", std::nullopt},
      {"0 32 7 40", std::nullopt},
      {"-10 -10 -1 -1", std::nullopt},
      {"3", std::nullopt},  // 3 0 0 0
      {"", std::array{0, 0, 1, 1}},
      {"60 28 67 35", std::array{60, 28, 4, 4}},
      {"-2 -3 3 2", std::array{0, 0, 4, 3}},
      {"-32768 -32768 32767 32767", std::array{0, 0, 64, 32}},
      {"x 3 5 4", std::array{0, 3, 6, 2}},  // a word is no number: 0
      {"2 2 5 5 and more", std::array{2, 2, 4, 4}},
      {"65538 2 65539 2", std::array{2, 2, 2, 1}},  // 16-bit values
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numbers);
    Load(std::string("#top\nCenter ") + c.numbers + "\nLeft " + c.numbers + "\n#end\n");
    if (!c.cut) {
      EXPECT_FALSE(skin_.top.center.image);
      EXPECT_TRUE(skin_.top.startPieces.empty());
      EXPECT_EQ(skin_.top.thickness, 0);
      continue;
    }
    auto [x, y, w, h] = *c.cut;
    ExpectCut(skin_.top.center.image, x, y, w, h);
    ASSERT_EQ(skin_.top.startPieces.size(), 1u);
    ExpectCut(skin_.top.startPieces[0].image, x, y, w, h);
    EXPECT_EQ(skin_.top.thickness, h);
  }
}

TEST_F(SkinFile, FilesThatCannotBeReadAreFatal) {
  EXPECT_THROW(LoadSkin(skin_, "NOSUCH.SKN"), FatalError);
  EXPECT_THROW(Load("", "#image \"NOSUCH.PCX\"\n"), FatalError);
  EXPECT_THROW(Load("", "#image\n"), FatalError);
}

TEST_F(SkinFile, LoadingReplacesWhatTheSkinHeld) {
  Load("#top\nLeft 0 0 3 3\n#end\n#wallpaper\nTexture 0 0 3 3\n#end\n");
  Load("#left\nTop 0 0 1 1\n#end\n");
  EXPECT_TRUE(skin_.top.startPieces.empty());
  EXPECT_EQ(skin_.top.thickness, 0);
  EXPECT_FALSE(skin_.wallpaper);
  EXPECT_EQ(skin_.left.startPieces.size(), 1u);
}

TEST_F(SkinFile, StartUpLoadsTheSkinFileOnlyWhenItExists) {
  InitSkinModule();
  EXPECT_FALSE(GlobalSkin.wallpaper);
  EXPECT_EQ(GlobalSkin.top.thickness, 0);
  folder_.Write(kSkinFileName, "#image \"PIC.PCX\"\n#top\nCenter 0 0 3 2\n#end\n");
  InitSkinModule();
  ExpectCut(GlobalSkin.top.center.image, 0, 0, 4, 3);
}

}  // namespace
