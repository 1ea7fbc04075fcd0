// The world end to end: engine-replay plays the test game of game/ while
// Right is held for a second, and the snapshots show the player, the view,
// the guard on its route and the pond's animation where they must be.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/gamefiles.h"
#include "tests/temp_folder.h"
#include "tools/pcxwrite.h"
#include "video/pngio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kSheetWidth = 320;
constexpr int kSheetHeight = 200;
constexpr int kMapWidth = 40;
constexpr int kMapHeight = 30;

// Colours of the test game's palette.
enum Colour : std::uint8_t {
  kGrass = 1,
  kGrassDot,
  kWall,
  kMortar,
  kWater,
  kWave,
  kPath,
  kPlayer = 10,
  kPlayerEye,
  kGuard,
  kGuardEye,
  kMarker = 20,
};

// Tile slots of TILES1.PCX; a cell shows slot v - 1 for value v.
enum Slot { kGrassSlot, kWallSlot, kWaterA, kWaterB, kMarkerSlot, kPathSlot };
constexpr std::uint8_t kPondValue = 199;  // the animated slot 198

using Painter = std::function<std::uint8_t(int x, int y)>;

// A sheet with the pictures at the places the map cuts them from.
void WriteSheet(const std::string& name, const std::vector<Painter>& pictures) {
  std::vector<std::uint8_t> pixels(kSheetWidth * kSheetHeight, 0);
  for (std::size_t slot = 0; slot < pictures.size(); ++slot) {
    SheetCorner corner = SheetSlotCorner(static_cast<int>(slot));
    for (int y = 0; y < kTileSize; ++y) {
      for (int x = 0; x < kTileSize; ++x) {
        pixels[(corner.y + y) * kSheetWidth + corner.x + x] = pictures[slot](x, y);
      }
    }
  }
  std::uint8_t palette[768] = {};
  const std::array<std::array<std::uint8_t, 4>, 14> colours{{{kGrass, 60, 150, 60},
                                                             {kGrassDot, 40, 110, 40},
                                                             {kWall, 150, 150, 150},
                                                             {kMortar, 90, 90, 90},
                                                             {kWater, 40, 80, 200},
                                                             {kWave, 140, 180, 250},
                                                             {kPath, 170, 130, 80},
                                                             {kPlayer, 220, 40, 40},
                                                             {kPlayerEye, 255, 255, 255},
                                                             {kGuard, 240, 220, 40},
                                                             {kGuardEye, 20, 20, 20},
                                                             {kMarker, 230, 40, 230}}};
  for (const auto& c : colours) {
    for (int i = 0; i < 3; ++i) palette[c[0] * 3 + i] = c[1 + i];
  }
  WritePcx(name, kSheetWidth, kSheetHeight, pixels, palette);
}

// An actor's eight pictures: a body with eyes on the side it faces, and
// feet that change between the two pictures of a direction.
std::vector<Painter> ActorPictures(std::uint8_t body, std::uint8_t eye) {
  std::vector<Painter> pictures;
  for (int picture = 0; picture < 8; ++picture) {
    int facing = picture / 2;  // down, up, left, right
    pictures.push_back([=](int x, int y) -> std::uint8_t {
      bool inBody = x >= 3 && x <= 12 && y >= 2 && y <= 13;
      bool foot = y >= 14 && (picture % 2 == 0 ? x == 4 || x == 10 : x == 5 || x == 11);
      int eyeX = facing == 2 ? 4 : facing == 3 ? 10 : 6;
      bool isEye = facing != 1 && y == 5 && (x == eyeX || (facing == 0 && x == 9));
      if (isEye) return eye;
      return inBody || foot ? body : 0;
    });
  }
  return pictures;
}

void WriteGame(const fs::path& dir) {
  CopyFixtures(TEST_FIXTURES "/game", dir);
  WriteSheet((dir / "TILES1.PCX").string(),
             {
                 [](int x, int y) -> std::uint8_t {
                   return (x * 3 + y * 5) % 7 == 0 ? kGrassDot : kGrass;
                 },
                 [](int x, int y) -> std::uint8_t {
                   return y % 8 == 7 || (x + y / 8 * 8) % 16 == 15 ? kMortar : kWall;
                 },
                 [](int x, int y) -> std::uint8_t { return (x + y) % 8 == 0 ? kWave : kWater; },
                 [](int x, int y) -> std::uint8_t { return (x + y + 4) % 8 == 0 ? kWave : kWater; },
                 [](int x, int y) -> std::uint8_t {
                   return x >= 4 && x < 12 && y >= 4 && y < 12 ? kMarker : kGrass;
                 },
                 [](int, int) -> std::uint8_t { return kPath; },
             });
  std::vector<Painter> sprites = ActorPictures(kPlayer, kPlayerEye);
  std::vector<Painter> guard = ActorPictures(kGuard, kGuardEye);
  sprites.insert(sprites.end(), guard.begin(), guard.end());
  WriteSheet((dir / "SPRITES.PCX").string(), sprites);

  std::vector<std::uint8_t> cells(kMapWidth * kMapHeight, kGrassSlot + 1);
  auto set = [&](int x, int y, int value) { cells[y * kMapWidth + x] = std::uint8_t(value); };
  for (int x = 0; x < kMapWidth; ++x)
    set(x, 0, kWallSlot + 1), set(x, kMapHeight - 1, kWallSlot + 1);
  for (int y = 0; y < kMapHeight; ++y)
    set(0, y, kWallSlot + 1), set(kMapWidth - 1, y, kWallSlot + 1);
  for (int y = 2; y < 5; ++y) {
    for (int x = 3; x < 7; ++x) set(x, y, kPondValue);
  }
  for (int x = 3; x < 10; ++x) set(x, 11, kPathSlot + 1);
  set(12, 8, kMarkerSlot + 1);
  set(20, 14, kMarkerSlot + 1);
  std::ofstream(dir / "MAP1.MAP", std::ios::binary)
      .write(reinterpret_cast<const char*>(cells.data()), std::streamsize(cells.size()));
  std::ofstream(dir / "FONT.BIN", std::ios::binary) << std::string(2052, '\0');
}

struct Box {
  int left = kWidth, top = 200, right = -1, bottom = -1;
};

// The bounding box of the colour's pixels in a snapshot.
Box Find(const PngPicture& shot, std::uint8_t colour) {
  Box box;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.pixels[y * shot.width + x] != colour) continue;
      box.left = std::min(box.left, x), box.top = std::min(box.top, y);
      box.right = std::max(box.right, x), box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

std::uint8_t At(const PngPicture& shot, int x, int y) { return shot.pixels[y * shot.width + x]; }

class ReplayWorld : public testing::Test {
 protected:
  void SetUp() override { WriteGame(dir_.path()); }

  int Run(const std::string& args) {
    std::string command = "cd '" + dir_.str() + "' && '" BUILD_ROOT "/tools/engine-replay' " + args;
    return WEXITSTATUS(std::system(command.c_str()));
  }
  PngPicture Shot(const std::string& name) { return ReadPng(dir_ / name); }

  TempFolder dir_{"replay_world"};
};

TEST_F(ReplayWorld, HoldingRightWalksThePlayerTwoCellsAndTheViewFollows) {
  ASSERT_EQ(Run("--keys keys.txt --until 4000 --snap 900=before.png --snap 1300=water.png "
                "--snap 3900=after.png"),
            0);
  PngPicture before = Shot("before.png"), water = Shot("water.png"), after = Shot("after.png");
  ASSERT_TRUE(before.indexed);

  // The player at (160, 96): the camera is (160 - 151, 96 - 91) = (9, 5),
  // so the player's square is at (151, 91) and its body 3 right, 2 down.
  Box player = Find(before, kPlayer);
  EXPECT_EQ(player.left, 154);
  EXPECT_EQ(player.top, 93);
  Box marker = Find(before, kMarker);  // cell (12, 8), its square 4 pixels in
  EXPECT_EQ(marker.left, 12 * 16 + 4 - 9);
  EXPECT_EQ(marker.top, 8 * 16 + 4 - 5);

  // A second of Right is 25 world steps; the walk then goes on to the next
  // cell boundary, X = 192. The view follows: the player stays where it
  // was on the screen and the map moves 32 pixels left.
  player = Find(after, kPlayer);
  EXPECT_EQ(player.left, 154);
  EXPECT_EQ(player.top, 93);
  marker = Find(after, kMarker);
  EXPECT_EQ(marker.left, 12 * 16 + 4 - 41);
  EXPECT_EQ(marker.top, 8 * 16 + 4 - 5);
  EXPECT_EQ(Find(after, kPlayerEye).left, 154 + 7) << "it faces right";

  // The guard walks its route on its row, between columns 4 and 8.
  Box guardBefore = Find(before, kGuard), guardAfter = Find(after, kGuard);
  EXPECT_EQ(guardBefore.top, 160 + 2 - 5);
  EXPECT_EQ(guardAfter.top, 160 + 2 - 5);
  EXPECT_NE(guardBefore.left + 41 - 9, guardAfter.left) << "it has moved on the map";
  EXPECT_GE(guardAfter.left, 64 + 3 - 41);
  EXPECT_LE(guardAfter.left, 128 + 3 - 41);

  // The pond's first cell (3, 2): frames of ten steps each, the first at
  // steps 1-10 and 21-30 (about 900 ms), the second at 31-40 (1300 ms).
  EXPECT_EQ(At(before, 3 * 16 - 9, 2 * 16 - 5), kWave);
  EXPECT_EQ(At(water, 3 * 16 - 9, 2 * 16 - 5), kWater);
}

TEST_F(ReplayWorld, TheRunIsRepeatableAndMatchesTheGoldenPicture) {
  ASSERT_EQ(Run("--keys keys.txt --until 3000 --snap 2900=a.png"), 0);
  ASSERT_EQ(Run("--keys keys.txt --until 3000 --snap 2900=b.png"), 0);
  PngPicture a = Shot("a.png");
  PngPicture golden = ReadPng(TEST_FIXTURES "/golden_2900.png");
  EXPECT_EQ(a.pixels, Shot("b.png").pixels);
  EXPECT_EQ(a.pixels, golden.pixels) << "the frame at 2900 ms differs from golden_2900.png";
  EXPECT_EQ(a.palette8, golden.palette8);
}

}  // namespace
