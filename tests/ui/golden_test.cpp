// A framed pager and a menu drawn with a real skin file over a picture,
// compared with reviewed pictures kept beside this test. Set
// UI_GOLDEN_UPDATE=1 to write new ones after a deliberate change (and look
// at them before keeping them); a mismatch writes what was drawn into the
// build folder for comparison.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/skin.h"
#include "ui/window.h"
#include "video/pngio.h"

namespace {

using namespace uitest;

// Colours of the pictures, 6-bit red, green, blue.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kColours{{
    {0, 0, 0},     // 0 transparent
    {10, 6, 2},    // 1 outline
    {46, 34, 10},  // 2 gold
    {62, 54, 28},  // 3 light gold
    {26, 16, 4},   // 4 dark gold
    {4, 6, 20},    // 5 navy
    {8, 11, 27},   // 6 lighter navy
    {52, 52, 50},  // 7 text
    {22, 38, 58},  // 8 sky
    {30, 46, 62},  // 9 light sky
    {10, 32, 10},  // 10 grass
    {14, 40, 14},  // 11 light grass
    {40, 32, 20},  // 12 path
    {4, 20, 8},    // 13 leaves
    {22, 14, 6},   // 14 bark
    {63, 63, 63},  // 15 markers
}};

std::array<std::uint8_t, 768> Palette6() {
  std::array<std::uint8_t, 768> palette{};
  for (std::size_t i = 0; i < kColours.size(); ++i)
    for (std::size_t k = 0; k < 3; ++k) palette[3 * i + k] = kColours[i][k];
  return palette;
}

// The skin picture: corners, edge pieces (each side 4 pixels thick: an
// outline, a light and a gold line, a dark line next to the window) and
// an 8 by 8 wallpaper tile. One hex digit per pixel.
const char* const kSkinArt[] = {
    "111111111111132455555555",  //
    "133333333331132456555555",  //
    "132222222231132455555555",  //
    "132444444231132455555655",  //
    "132444444231423155555555",  //
    "132222222231423155655555",  //
    "133333333331423155555555",  //
    "111111111111423155555556",  //
};

constexpr const char* kSkinFile = R"(#image "SKIN.PCX"
#top
Left 0 0 3 3
Center 4 0 7 3
Right 8 0 11 3
#end
#bottom
Left 0 4 3 7
Center 4 4 7 7
Right 8 4 11 7
#end
#left
Center 12 0 15 3
#end
#right
Center 12 4 15 7
#end
#wallpaper
Texture 16 0 23 7
#end
)";

void WriteSkin() {
  WritePicture("SKIN.PCX", 24, 8,
               [](int x, int y) { return std::stoi(std::string(1, kSkinArt[y][x]), nullptr, 16); });
  std::ofstream("SKIN.SKN") << kSkinFile;
}

// A sky with a row of trees over a meadow with a path.
void DrawScene() {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      int colour =
          y < 90 ? ((y < 40 || (x + y) % 3 != 0) ? 8 : 9) : ((x / 4 + y / 4) % 2 ? 10 : 11);
      if (y >= 90 && std::abs(x - 160 - (y - 90) / 2) < 12 + (y - 90) / 6) colour = 12;
      int treeX = (x + 20) % 48 - 24, treeY = y - 78;
      if (treeX * treeX + treeY * treeY < 144) colour = 13;
      if (std::abs(treeX) <= 1 && y >= 88 && y < 98) colour = 14;
      ScreenBuffer[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour);
    }
  }
}

class GoldenPicture : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LoadFont(std::string(TEST_FIXTURES) + "/golden_font.bin");
    WriteSkin();
    InitSkinModule();  // as at start-up, from SKIN.SKN in the working directory
    DrawScene();
  }
  void TearDown() override {
    FontBuffer.fill(0);
    UiTest::TearDown();
  }

  // Compares the frame with the reviewed picture of that name.
  void ExpectFrameMatches(const std::string& name) {
    const std::array<std::uint8_t, 768> palette = Palette6();
    const std::vector<std::uint8_t> frame(ScreenBuffer.begin(), ScreenBuffer.end());
    const std::string golden = std::string(TEST_FIXTURES) + "/" + name;
    if (std::getenv("UI_GOLDEN_UPDATE") != nullptr) {
      WriteIndexedPng(golden, kScreenWidth, kScreenHeight, frame, palette.data());
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing";
    PngPicture kept = ReadPng(golden);
    ASSERT_TRUE(kept.indexed);
    ASSERT_EQ(kept.width, kScreenWidth);
    ASSERT_EQ(kept.height, kScreenHeight);
    for (std::size_t i = 0; i < kColours.size() * 3; ++i) {
      ASSERT_EQ(kept.palette8[i], (palette[i] << 2) | (palette[i] >> 4))
          << "palette entry " << i / 3;
    }
    if (kept.pixels != frame) {
      const std::string drawn = std::string(BUILD_ROOT) + "/drawn_" + name;
      WriteIndexedPng(drawn, kScreenWidth, kScreenHeight, frame, palette.data());
      FAIL() << "the frame differs from " << golden << "; what was drawn is in " << drawn;
    }
  }

  ScratchFolder folder_;
};

TEST_F(GoldenPicture, FramedPagerAtTheConversationPlace) {
  TextList lines;
  FillList(lines,
           {"Welcome to Amberford, traveller. The road",
            "from the hills is long, and the inn keeps", "a fire burning for those who walk it.",
            "Mind the well in the square.", "A fifth line.", "A sixth line."});
  PagerWindow pager(6, 160, 308, 32, lines);
  ASSERT_TRUE(pager.NextPage());
  pager.frameCounter = 7;  // the next draw shows the more-lines marker
  pager.Draw();
  ExpectFrameMatches("golden_pager.png");
}

TEST_F(GoldenPicture, FramedMenuAtTheConversationPlace) {
  TextList items;
  FillList(items, {"Ask about the well", "Buy a loaf", "Leave"});
  MenuWindow menu(240, 140, 32, 16, items, true);
  menu.y = 180 - menu.h;
  menu.x = 310 - menu.w;
  menu.MoveDown();
  menu.Draw();
  ExpectFrameMatches("golden_menu.png");
}

// 26 items and a label of 44 characters: the menu grows only as far as the
// screen allows, scrolls, and shows both markers.
TEST_F(GoldenPicture, OversizedMenuScrollsOnTheScreen) {
  std::vector<std::string> labels;
  for (int i = 1; i <= 26; ++i) labels.push_back("Choice number " + std::to_string(i));
  labels[24] = "A label far too long for the menu to show it";
  TextList items;
  FillList(items, labels);
  MenuWindow menu(240, 140, 32, 16, items, true);
  menu.y = 180 - menu.h;
  menu.x = 310 - menu.w;
  for (int i = 0; i < 24; ++i) menu.MoveDown();  // to the long label
  menu.frameCounter = 7;                         // the next draw shows the markers
  menu.Draw();
  ExpectFrameMatches("golden_long_menu.png");
}

}  // namespace
