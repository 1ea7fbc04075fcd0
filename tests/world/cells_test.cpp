// The attribute file's lines and the cell access at and past the map's edges.
#include <gtest/gtest.h>

#include "world/cells.h"
#include "world_fixture.h"

namespace {

class CellsTest : public WorldFolder {};

struct AttrCase {
  const char* lines;
  int value;
  std::uint16_t expected;
};

TEST_F(CellsTest, AttributeLinesSetTheirRangeOfValues) {
  const AttrCase cases[] = {
      {"5 7 solid\n", 4, 0x0800},
      {"5 7 solid\n", 5, 0xF800},
      {"5 7 solid\n", 7, 0xF800},
      {"5 7 solid\n", 8, 0x0800},
      {"12 nohide\n", 12, 0x0000},
      {"12 nohide\n", 13, 0x0800},
      {"9 upstairs nohide\n", 9, 0x0001},
      {"9 downstairs upstairs\n", 9, 0x0801},
      {"3 custom F00A downstairs\n", 3, 0xF002},  // words after custom still count
      {"3 custom F00A\n", 3, 0xF00A},
      {"3 solid custom 12\n", 3, 0x0012},  // custom replaces what came before
      {"3 custom 8F00\n", 3, 0x0008},      // the number token ends at the letter
      {"3 custom\n", 3, 0x0000},
      {"3 custom zz\n", 3, 0x0000},
      {"6 b_vert\n", 6, 0x3800},
      {"6 b_horiz\n", 6, 0xC800},
      {"6 b_left b_bottom\n", 6, 0x9800},
      {"6 b_right b_top autohide\n", 6, 0x6800},
      {"6 Solid wall\n", 6, 0x0800},  // words are compared exactly
      {"6\n", 6, 0x0800},
      {"water 6 solid\n", 6, 0x0800},  // a line that starts with a word is a remark
      {"// 6 solid\n", 6, 0x0800},
      {"262 solid\n", 6, 0xF800},   // tile numbers are taken in 8 bits
      {"10 8 solid\n", 9, 0x0800},  // first above last: nothing stored
      {"250 255 solid\n", 255, 0xF800},
      {"0 solid\n", 0, 0xF800},
      {"5 solid\r\n5 7 nohide\r\n", 5, 0x0000},  // later lines override earlier ones
  };
  for (const AttrCase& c : cases) {
    WriteText("TILES1.ATR", c.lines);
    AttrTable attr{};
    LoadAttributes(attr, "TILES1.ATR");
    EXPECT_EQ(attr[c.value], c.expected) << c.lines << " value " << c.value;
  }
}

TEST_F(CellsTest, WithoutAnAttributeFileTheDefaultsStay) {
  AttrTable attr;
  attr.fill(0x1234);
  LoadAttributes(attr, "NONE.ATR");
  EXPECT_EQ(attr[0], 0);
  EXPECT_EQ(attr[1], kAttrAutohide);
  EXPECT_EQ(attr[254], kAttrAutohide);
  EXPECT_EQ(attr[255], 0);
}

TEST_F(CellsTest, CellsOutsideTheMapReadAsZeroAndCannotBeSet) {
  std::vector<std::uint8_t> cells(3 * 2 * 2);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<std::uint8_t>(i + 1);
  WriteBytes("MAP1.MAP", cells);
  LoadWorld("#map\n  Width 3\n  Height 2\n  Layers 2\n#end\n");
  EXPECT_EQ(GetCell(map_, 0, 0, 0), 1);
  EXPECT_EQ(GetCell(map_, 1, 1, 0), 5);
  EXPECT_EQ(GetCell(map_, 0, 0, 1), 7);
  EXPECT_EQ(GetCell(map_, 2, 1, 1), 12) << "the last byte of the cell file";
  for (auto [x, y, l] : {std::array<int, 3>{3, 0, 0}, {0, 2, 0}, {0, 0, 2}, {65535, 0, 0}}) {
    auto ux = static_cast<std::uint16_t>(x), uy = static_cast<std::uint16_t>(y),
         ul = static_cast<std::uint16_t>(l);
    EXPECT_EQ(GetCell(map_, ux, uy, ul), 0) << x << "," << y << "," << l;
    SetCell(map_, ux, uy, ul, 77);
  }
  EXPECT_EQ(map_.Cells, cells) << "SetCell outside the map changed nothing";
  SetCell(map_, 2, 0, 1, 77);
  EXPECT_EQ(GetCell(map_, 2, 0, 1), 77);
  EXPECT_EQ(map_.Cells[2 + 0 * 3 + 1 * 6], 77);
}

}  // namespace
