// Loading the bitmap font and drawing characters into the frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/fatal.h"
#include "tests/temp_folder.h"
#include "video/font.h"
#include "video/screen.h"

namespace {

// Sets glyph bits by hand in the global FontBuffer, draws with them, and checks which pixels of
// ScreenBuffer took the colour. The fixture zeroes both buffers before each test, so a glyph the
// test leaves alone has no set bits. The last two tests check loading instead: the bytes read and
// the error for a missing file.
int Pixel(int x, int y) { return ScreenBuffer[y * kScreenWidth + x]; }

// Scans row by row, so results come sorted by y, then x; expected lists must use that order.
std::vector<std::pair<int, int>> PixelsOfColour(int colour) {
  std::vector<std::pair<int, int>> found;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (Pixel(x, y) == colour) found.emplace_back(x, y);
  return found;
}

class FontTest : public testing::Test {
 protected:
  void SetUp() override {
    FontBuffer.fill(0);
    ClearBuffer(ScreenBuffer);
  }
  // Offset of glyph n's top row; adding r gives row r, one byte per row.
  static std::size_t Glyph(int n) { return kFontHeaderBytes + kGlyphBytes * n; }
};

TEST_F(FontTest, GlyphBitsMapLeftmostFirst) {
  // 0x81 sets the highest and lowest bits, so columns 0 and 7 light up: x = 10 and 17.
  FontBuffer[Glyph(65)] = 0x81;
  DrawChar(10, 20, 15, 65);
  std::vector<std::pair<int, int>> expected{{10, 20}, {17, 20}};
  EXPECT_EQ(PixelsOfColour(15), expected);
}

TEST_F(FontTest, TextAdvancesEightPixelsAndKeepsWhatIsUnderneath) {
  for (int r = 0; r < 8; ++r) {
    FontBuffer[Glyph('A') + r] = 0x80;  // a vertical bar in column 0
    FontBuffer[Glyph('B') + r] = 0x01;  // a vertical bar in column 7
  }
  std::fill(ScreenBuffer.begin(), ScreenBuffer.end(), 3);  // a "picture"
  DrawText(100, 50, 9, "AB");
  auto drawn = PixelsOfColour(9);
  ASSERT_EQ(drawn.size(), 16u);
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(Pixel(100, 50 + r), 9);
    EXPECT_EQ(Pixel(115, 50 + r), 9);
    EXPECT_EQ(Pixel(101, 50 + r), 3) << "the clear bits leave the picture";
  }
}

TEST_F(FontTest, EmptyTextDrawsNothing) {
  // With every bit set, even a stray glyph 0 would show.
  FontBuffer.fill(0xFF);
  DrawText(0, 0, 7, "");
  EXPECT_TRUE(PixelsOfColour(7).empty());
}

TEST_F(FontTest, CharactersAreCutAtTheFrameEdges) {
  for (int r = 0; r < 8; ++r) FontBuffer[Glyph(1) + r] = 0xFF;
  DrawChar(316, 196, 5, 1);           // only 4x4 pixels lie inside
  // Columns 5 to 7 land on x 0 to 2, rows 6 and 7 on y 0 and 1.
  DrawChar(-5, -6, 6, 1);             // only 3x2 pixels lie inside
  DrawText(312, 100, 7, "\x01\x01");  // the second character is wholly outside
  EXPECT_EQ(PixelsOfColour(5).size(), 16u);
  EXPECT_EQ(PixelsOfColour(6).size(), 6u);
  EXPECT_EQ(PixelsOfColour(7).size(), 64u);
  EXPECT_EQ(Pixel(319, 199), 5);
  EXPECT_EQ(Pixel(0, 0), 6);
  EXPECT_EQ(Pixel(2, 1), 6);
}

TEST_F(FontTest, LoadReadsTheFileAndNeverPastTheBuffer) {
  TempFolder folder("font_test");
  std::vector<std::uint8_t> bytes(3000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  folder.Write("FONT.BIN", std::string(bytes.begin(), bytes.end()));
  LoadFont(folder / "FONT.BIN");
  // The comparison runs for FontBuffer's length, so the file must be at least that long.
  EXPECT_TRUE(std::equal(FontBuffer.begin(), FontBuffer.end(), bytes.begin()));
}

TEST_F(FontTest, MissingFileIsAFatalErrorNamingIt) {
  try {
    LoadFont("no-such-dir/FONT.BIN");
    FAIL() << "expected a fatal error";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "cannot open no-such-dir/FONT.BIN: No such file or directory");
  }
}

}  // namespace
