// The art compiler turns tiny sources into exactly the expected bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/artc/artsource.h"
#include "game/artc/fontfile.h"
#include "game/artc/palette.h"

namespace {

// Feeds small art sources, held as raw strings or built in place, to the parser and compares the
// result byte for byte or pixel for pixel. Fonts go through ParseArt and then CompileFont, while
// pictures and tile grids are checked on the parsed sheet's canvas. A picture that names colours
// needs its palette parsed first and handed to ParseArt; the other sources pass null.
constexpr const char* kFontSource = R"(font
# an arrow, and its mirror image moved back into columns 0 to 6
glyph 16 cursor
X.......
XX......
XXX.....
XXXX....
XXX.....
XX......
X.......
........

glyph 17 = cursor mirror shift -1 0
glyph 255 = 16 swap 0 1
)";

TEST(ArtCompiler, FontSourceGivesTheExactFontFile) {
  // A PSF1 header: two magic bytes, mode 0 for 256 glyphs, and 8 bytes per glyph.
  std::vector<std::uint8_t> expected = {0x36, 0x04, 0x00, 0x08};
  expected.resize(4 + 256 * 8, 0);
  const std::uint8_t cursor[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xE0, 0xC0, 0x80, 0x00};
  // Mirroring turns 0xF0 into 0x0F, and the shift by -1 makes that 0x1E.
  const std::uint8_t left[8] = {0x02, 0x06, 0x0E, 0x1E, 0x0E, 0x06, 0x02, 0x00};
  for (int r = 0; r < 8; ++r) {
    expected[4 + 16 * 8 + r] = cursor[r];
    expected[4 + 17 * 8 + r] = left[r];
    expected[4 + 255 * 8 + r] = static_cast<std::uint8_t>(~cursor[r]);
  }
  EXPECT_EQ(CompileFont(ParseArt(kFontSource, "font.txt", nullptr)), expected);
}

constexpr const char* kPaletteSource = R"(# two colours
colour 1 ink #FF8001
colour 7 leaf #00C000   # a trailing remark
)";

constexpr const char* kPictureSource = R"(picture 6 3
key . 0
key i ink
key l 7

at 0 0 corner
il.
l..

at 3 0 mirrored = corner mirror swap ink leaf
at 0 2 bar
iiilll
)";

TEST(ArtCompiler, PictureSourceGivesTheExactPixelsAndPalette) {
  ArtPalette palette = ParsePalette(kPaletteSource, "palette.txt");
  ArtSheet sheet = ParseArt(kPictureSource, "skin.txt", &palette);
  EXPECT_EQ(sheet.canvas.width, 6);
  EXPECT_EQ(sheet.canvas.height, 3);
  // The mirrored corner's first row goes from 1 7 0 to 0 7 1, then the swap of ink and leaf makes
  // it 0 1 7.
  EXPECT_EQ(sheet.canvas.pixels, (std::vector<std::uint8_t>{1, 7, 0, 0, 1, 7,  //
                                                            7, 0, 0, 0, 0, 1,  //
                                                            1, 1, 1, 7, 7, 7}));
  // Three bytes per colour, so colour 1 starts at 3 and the green of colour 7 is at 7 * 3 + 1 =
  // 22.
  EXPECT_EQ(palette.rgb[3], 0xFF);
  EXPECT_EQ(palette.rgb[4], 0x80);
  EXPECT_EQ(palette.rgb[5], 0x01);
  EXPECT_EQ(palette.rgb[22], 0xC0);
  EXPECT_EQ(SixBitPalette(palette)[3], 63);
}

// 16 rows of 16 copies of `fill`, with `mark` at the top-left corner.
std::string TileRows(char fill, char mark) {
  std::string rows;
  for (int r = 0; r < 16; ++r)
    rows += std::string(1, r == 0 ? mark : fill) + std::string(15, fill) + "\n";
  return rows;
}

// Slot 19 of a sheet is the second slot of the second row of 16x16 cells:
// top-left pixel (14 + 17, 9 + 17). A tile derived with a part laid over it
// keeps its own pixels where the part has colour 0.
TEST(ArtCompiler, GridTilesLandWhereTheEngineCutsThem) {
  std::string source = "grid\nkey . 0\nkey a 3\nkey b 4\n";
  source += "part dot\n" + TileRows('.', 'b') + "\ntile 0 plain\n" + TileRows('a', 'a');
  source += "\ntile 19 dotted = plain with dot shift 2 1\n";
  ArtSheet sheet = ParseArt(source, "tiles.txt", nullptr);
  auto pixel = [&](int x, int y) { return sheet.canvas.pixels[y * 320 + x]; };
  EXPECT_EQ(pixel(13, 9), 0);
  EXPECT_EQ(pixel(14, 9), 3);
  // Tile 0 spans x 14 to 29 and y 9 to 24; column 30 is the gap before the next cell.
  EXPECT_EQ(pixel(29, 24), 3);
  EXPECT_EQ(pixel(30, 24), 0);
  // Still the plain tile's colour, so the shift moves only the part: its mark lands at (31 + 2, 26
  // + 1).
  EXPECT_EQ(pixel(31, 26), 3);
  EXPECT_EQ(pixel(33, 27), 4);
  EXPECT_EQ(pixel(46, 41), 3);
  EXPECT_EQ(pixel(47, 41), 0);
  // A count of one also shows that the part itself is not drawn elsewhere on the sheet.
  int marked = 0;
  for (std::uint8_t p : sheet.canvas.pixels) marked += p == 4;
  EXPECT_EQ(marked, 1);
}

}  // namespace
