// pcxtool end to end: PNG to PCX and back, colour mapping, and the grid.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hostile/child_run.h"
#include "tests/temp_folder.h"
#include "tools/pcxwrite.h"
#include "video/pcx.h"
#include "video/pngio.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PcxTool : public testing::Test {
 protected:
  static const TempFolder& Folder() {
    static const TempFolder folder("pcxtool_test");
    return folder;
  }
  static std::string Path(const std::string& name) { return Folder() / name; }

  // Runs pcxtool with the arguments; returns its exit status, keeps stderr.
  int Run(const std::string& arguments) {
    std::string command =
        std::string(BUILD_ROOT) + "/tools/pcxtool " + arguments + " 2>" + Path("stderr.txt");
    int status = std::system(command.c_str());
    errors = FileText(Path("stderr.txt"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string errors;
};

// A palette whose colours all differ: entry i is (i, 255 - i, i * 7 mod 256).
Bytes DistinctPalette() {
  Bytes palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<std::uint8_t>(i);
    palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    palette[3 * i + 2] = static_cast<std::uint8_t>(i * 7);
  }
  return palette;
}

TEST_F(PcxTool, IndexedPngToPcxAndBackKeepsEveryPixelAndColour) {
  // An odd width, every index, long runs and values of 0xC0 and more.
  const int width = 77, height = 41;
  Bytes pixels(width * height);
  for (int i = 0; i < width * height; ++i) {
    pixels[i] = static_cast<std::uint8_t>(i % 300 < 100 ? 0xC7 : (i * 13) % 256);
  }
  Bytes palette = DistinctPalette();
  WriteIndexedPng8(Path("in.png"), width, height, pixels, palette.data());
  ASSERT_EQ(Run("topcx " + Path("in.png") + " " + Path("mid.pcx")), 0) << errors;
  ASSERT_EQ(Run("topng " + Path("mid.pcx") + " " + Path("out.png")), 0) << errors;

  PngPicture back = ReadPng(Path("out.png"));
  ASSERT_TRUE(back.indexed);
  EXPECT_EQ(back.width, width);
  EXPECT_EQ(back.height, height);
  EXPECT_EQ(back.pixels, pixels);
  EXPECT_EQ(back.palette8, palette);
  std::unique_ptr<Image> image;
  LoadPcx(image, Path("mid.pcx"));  // and the engine reads the same picture
  EXPECT_EQ(Bytes(image->pixels(), image->pixels() + image->size()), pixels);
}

TEST_F(PcxTool, TopngCanTakeAnotherFilesPalette) {
  Bytes palette = DistinctPalette(), grey(768, 90);
  WritePcx(Path("pic.pcx"), 2, 1, {3, 4}, grey.data());
  WritePcx(Path("tiles.pcx"), 1, 1, {1}, palette.data());
  ASSERT_EQ(
      Run("topng " + Path("pic.pcx") + " " + Path("pic.png") + " --palette " + Path("tiles.pcx")),
      0)
      << errors;
  PngPicture png = ReadPng(Path("pic.png"));
  EXPECT_EQ(png.pixels, (Bytes{3, 4}));
  EXPECT_EQ(png.palette8, palette);
}

TEST_F(PcxTool, TrueColourPngIsMappedToThePaletteWithTransparentAsZero) {
  Bytes palette(768, 0);  // entry 0 black, 1 black too, 2 red, 3 blue, the rest white
  for (int i = 4; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = 255;
  palette[6] = 255;
  palette[11] = 255;
  WritePcx(Path("pal.pcx"), 1, 1, {0}, palette.data());
  const Bytes rgba = {
      255, 0,   0,   255,  // red exactly: 2
      200, 30,  20,  255,  // nearly red: 2
      0,   0,   250, 200,  // nearly blue: 3
      0,   0,   0,   255,  // opaque black: 1, never the transparent 0
      250, 250, 250, 255,  // white: 4, the first of the equal entries
      255, 0,   0,   0,    // transparent: 0 whatever its colour
  };
  WriteRgbPng(Path("rgb.png"), 3, 2, rgba, true);
  ASSERT_EQ(
      Run("topcx " + Path("rgb.png") + " " + Path("rgb.pcx") + " --palette " + Path("pal.pcx")), 0)
      << errors;
  std::unique_ptr<Image> image;
  LoadPcx(image, Path("rgb.pcx"));
  EXPECT_EQ(Bytes(image->pixels(), image->pixels() + image->size()), (Bytes{2, 2, 3, 1, 4, 0}));

  EXPECT_EQ(Run("topcx " + Path("rgb.png") + " " + Path("nopal.pcx")), 1);
  EXPECT_NE(errors.find("needs --palette"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(Path("nopal.pcx")));
}

// A tile sheet painted in a true-colour program: topng marks colour 0
// transparent, ImageMagick turns the picture into the RGBA such a program
// saves, and topcx takes its see-through pixels back as colour 0 and every
// other pixel as a colour equal to its own.
TEST_F(PcxTool, ColourZeroStaysTransparentThroughAnRgbaEditor) {
  const std::string sheet = std::string(BUILD_ROOT) + "/game/data/TILES1.PCX";
  ASSERT_EQ(Run("topng " + sheet + " " + Path("sheet.png")), 0) << errors;
  PngPicture png = ReadPng(Path("sheet.png"));
  ASSERT_TRUE(png.indexed);
  EXPECT_EQ(png.alpha[0], 0);
  EXPECT_EQ(std::count(png.alpha.begin() + 1, png.alpha.end(), 255), 255);

  std::string convert =
      "convert " + Path("sheet.png") + " PNG32:" + Path("rgba.png") + " 2>" + Path("stderr.txt");
  ASSERT_EQ(std::system(convert.c_str()), 0) << FileText(Path("stderr.txt"));
  PngPicture rgba = ReadPng(Path("rgba.png"));
  ASSERT_FALSE(rgba.indexed);
  ASSERT_EQ(rgba.pixels.size(), png.pixels.size() * 4);
  ASSERT_EQ(Run("topcx " + Path("rgba.png") + " " + Path("back.pcx") + " --palette " + sheet), 0)
      << errors;

  std::unique_ptr<Image> before, after;
  LoadPcx(before, sheet);
  LoadPcx(after, Path("back.pcx"));
  ASSERT_EQ(after->size(), before->size());
  Palette palette{};
  LoadPalette(palette, sheet);
  std::size_t clear = 0;
  for (std::size_t i = 0; i < before->size(); ++i) {
    std::uint8_t was = before->pixels()[i], is = after->pixels()[i];
    ASSERT_EQ(rgba.pixels[4 * i + 3], was == 0 ? 0 : 255) << "pixel " << i;
    ASSERT_EQ(is == 0, was == 0) << "pixel " << i;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(palette[3 * is + c], palette[3 * was + c]) << i;
    clear += was == 0;
  }
  EXPECT_GT(clear, 0u) << "the sheet has see-through pixels to keep";
}

TEST_F(PcxTool, ErrorsAndUsage) {
  EXPECT_EQ(Run("topng " + Path("missing.pcx") + " " + Path("x.png")), 1);
  EXPECT_NE(errors.find("cannot open " + Path("missing.pcx")), std::string::npos) << errors;
  std::ofstream(Path("bad.png")) << "not a picture";
  EXPECT_EQ(Run("topcx " + Path("bad.png") + " " + Path("x.pcx")), 1);
  EXPECT_NE(errors.find("cannot read " + Path("bad.png")), std::string::npos) << errors;
  EXPECT_EQ(Run("resize a b"), 2);
  EXPECT_EQ(Run("grid a b --scale 0"), 2);
  EXPECT_NE(errors.find("usage:"), std::string::npos);
}

// A header claiming 65535 x 65535 pixels, no bytes a line, and then only
// the palette: 897 bytes. Refused at once, in far less memory than the
// 4 GiB the picture would take.
TEST_F(PcxTool, HugeHeaderIsRefusedWithinAMemoryBound) {
  Bytes file(kPcxHeaderBytes, 0);
  file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8;
  file[8] = file[10] = 0xFE;  // XMax and YMax 65534
  file[9] = file[11] = 0xFF;
  file[65] = 1;
  file.push_back(kPcxPaletteMarker);
  file.insert(file.end(), kPaletteBytes, 7);
  ASSERT_EQ(file.size(), 897u);
  std::string name = Path("hostile.pcx");
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), 897);
  ChildSetup setup;
  setup.folder = Folder().str();
  ChildRun run = RunChild({BUILD_ROOT "/tools/pcxtool", "topng", name, Path("hostile.png")}, setup);
  ASSERT_EQ(run.signal, 0) << "pcxtool ended by a signal";
  EXPECT_EQ(run.status, 1);
  EXPECT_LT(run.peakMemoryMb, 100);
  std::istringstream err(run.errors);
  std::string line;
  std::getline(err, line);
  EXPECT_EQ(line, "pcxtool: cannot read " + name +
                      ": 769 bytes of picture data cannot hold 65535x65535 pixels");
  EXPECT_FALSE(std::filesystem::exists(Path("hostile.png")));
}

TEST_F(PcxTool, GridOutlinesEachSquareAndKeepsItsMiddle) {
  Bytes palette = DistinctPalette();
  Bytes sheet(320 * 200, 9);
  WritePcx(Path("sheet.pcx"), 320, 200, sheet, palette.data());
  ASSERT_EQ(Run("grid " + Path("sheet.pcx") + " " + Path("grid.png") + " --scale 2"), 0) << errors;
  PngPicture grid = ReadPng(Path("grid.png"));
  ASSERT_FALSE(grid.indexed);
  ASSERT_EQ(grid.width, 640);
  ASSERT_EQ(grid.height, 400);
  auto colour = [&grid](int x, int y) {
    const std::uint8_t* p = &grid.pixels[4 * (std::size_t(y) * grid.width + x)];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const std::vector<int> magenta{255, 0, 255}, nine{9, 246, 63};
  // Frame 19 covers sheet pixels (31, 26)-(46, 41), screen (62, 52)-(93, 83).
  EXPECT_EQ(colour(61, 70), magenta);
  EXPECT_EQ(colour(94, 70), magenta);
  EXPECT_EQ(colour(80, 51), magenta);
  EXPECT_EQ(colour(80, 84), magenta);
  EXPECT_EQ(colour(80, 70), nine);
  EXPECT_EQ(colour(5, 5), nine);  // the border left of and above the grid
}

}  // namespace
