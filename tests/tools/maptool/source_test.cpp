// The map source text: its cells in cell file order, the canonical form
// that survives a round trip, and a report with the line of every fault.
#include <gtest/gtest.h>

#include "tests/tools/maptool/maptool_fixture.h"
#include "tools/maptool_source.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The text gives layer 1 before layer 0, and still the cells come out in layer order. It also
// mixes in what the reader must put up with: a carriage return, blanks around CSV values, and
// blank lines between the parts. A line starting with '#' is a comment outside a layer, but inside
// layer 0 it is a row of cells.
TEST(MapSource, CellsLieLayerAfterLayerRowByRowFromTheLeft) {
  const char* text =
      "# a comment before the map line\n"
      "map 3 2 2\r\n"
      "key # 9\n"
      "\n"
      "layer 1 csv\n"
      " 1, 2 ,3\n"
      "4,5,6\n"
      "   \n"
      "key . 0\n"  // a key may come after other layers, before its rows
      "layer 0\n"
      "#..\n"
      ".#.\n";
  MapSource source = ParseMapSource(text, "t.txt");
  EXPECT_EQ(source.grid.width, 3);
  EXPECT_EQ(source.grid.height, 2);
  EXPECT_EQ(source.grid.layers, 2);
  // The cell at x, y of a layer has the index (layer * height + y) * width + x. The 4 at the start
  // of layer 1's second row is therefore cell (1 * 2 + 1) * 3 = 9.
  EXPECT_EQ(source.grid.cells, (Bytes{9, 0, 0, 0, 9, 0, 1, 2, 3, 4, 5, 6}));
  // The order is that of the key lines, whatever their values.
  EXPECT_EQ(source.keys.order, "#.");
}

TEST(MapSource, CanonicalTextSurvivesTextToCellsToText) {
  std::string text = FixtureText("canonical.txt");
  MapSource source = ParseMapSource(text, "canonical.txt");
  EXPECT_EQ(source.grid.at(3, 1, 0), 200);
  EXPECT_EQ(source.grid.at(4, 1, 1), 255);
  EXPECT_EQ(source.grid.at(5, 3, 2), 12);
  std::vector<int> csvLayers;
  // A layer is written in characters if its values have keys, and as CSV otherwise; csvLayers
  // collects the numbers of the latter.
  EXPECT_EQ(WriteMapSource(source.grid, source.keys, &csvLayers), text);
  EXPECT_EQ(csvLayers, std::vector<int>{1});  // 77 and 255 have no key

  // Without keys the layers can only be written as numbers. The cells must survive this form too,
  // and writing the result once more must give the same text.
  MapSource csvOnly = ParseMapSource(WriteMapSource(source.grid, MapKeys()), "csv.txt");
  EXPECT_EQ(csvOnly.grid.cells, source.grid.cells);
  EXPECT_EQ(WriteMapSource(csvOnly.grid, csvOnly.keys), WriteMapSource(source.grid, MapKeys()));
}

TEST(MapSource, CellsSurviveCellsToTextToCells) {
  MapGrid grid{17, 5, 3, {}};
  // The cast keeps the value modulo 256, so cell 7 holds 259 - 256 = 3. Since 37 is odd, the 255
  // cells hold 255 different values, with only 219 left out.
  for (int i = 0; i < 17 * 5 * 3; ++i) grid.cells.push_back(static_cast<std::uint8_t>(i * 37));
  EXPECT_EQ(ParseMapSource(WriteMapSource(grid, MapKeys()), "a").grid.cells, grid.cells);

  // Keys for every value, '#' among them, so that rows may begin with it.
  MapKeys keys;
  for (int value = 0; value <= kMaxCellValue; ++value) {
    // '!' to '~' are the 94 printable characters other than the blank. They are used up after
    // value 93, and the test for kNone keeps the later values from defining a character again. '#'
    // comes to stand for 2.
    char c = static_cast<char>('!' + value % 94);
    // The cast to unsigned char keeps the index from turning negative where char is signed.
    if (keys.value[static_cast<unsigned char>(c)] == MapKeys::kNone) {
      keys.define(c, static_cast<std::uint8_t>(value));
    }
  }
  // Brings the cells into 0 to 93, the values that have a key, so no layer needs CSV.
  for (std::uint8_t& cell : grid.cells) cell %= 94;
  std::vector<int> csvLayers;
  std::string text = WriteMapSource(grid, keys, &csvLayers);
  EXPECT_TRUE(csvLayers.empty());
  EXPECT_EQ(text.find(" csv"), std::string::npos);
  EXPECT_EQ(ParseMapSource(text, "k").grid.cells, grid.cells);
}

// Two characters may stand for one value, and reading takes both. Writing settles on the first, so
// the row "wW" comes back as "ww" while both key lines are kept.
TEST(MapSource, TheFirstCharacterGivenForAValueIsWritten) {
  MapSource source = ParseMapSource("map 2 1 1\nkey w 5\nkey W 5\nlayer 0\nwW\n", "t");
  EXPECT_EQ(source.grid.cells, (Bytes{5, 5}));
  EXPECT_EQ(WriteMapSource(source.grid, source.keys),
            "map 2 1 1\nkey w 5\nkey W 5\n\nlayer 0\nww\n");
}

// ParseMapKeys accepts a text without the layers its map line promises, but the map line itself
// must still come first.
TEST(MapSource, KeysAloneCanBeRead) {
  MapKeys keys = ParseMapKeys("map 1 1 1\nkey # 3\n# no layers\n", "k.txt");
  EXPECT_EQ(keys.order, "#");
  EXPECT_EQ(keys.value['#'], 3);
  EXPECT_EQ(FaultOf([] { ParseMapKeys("key # 3\n", "k.txt"); }),
            "k.txt:1: the first line must be \"map WIDTH HEIGHT LAYERS\"");
}

// A source text and the complete message it must give, from the file name and line to the last
// word.
struct FaultCase {
  const char* text;
  const char* report;
};

TEST(MapSource, EveryFaultIsReportedWithItsLine) {
  // In a CSV row a column points at the value itself, past the blanks: in "1, 256,3" the 256 is at
  // column 4. A comma at the end opens one more, empty value, so "1,2,3," counts as 4. In a
  // character row blanks count as cells, which makes ".... " 5 long, and a "# trees" line between
  // rows counts as 7 cells.
  const FaultCase cases[] = {
      {"", "m.txt:1: no \"map WIDTH HEIGHT LAYERS\" line"},
      {"# only\n\n", "m.txt:2: no \"map WIDTH HEIGHT LAYERS\" line"},
      {"key . 0\n", "m.txt:1: the first line must be \"map WIDTH HEIGHT LAYERS\""},
      {"map 2 2\n", "m.txt:1: expected \"map WIDTH HEIGHT LAYERS\""},
      {"map 0 2 1\n", "m.txt:1: WIDTH must be 1..65535, not '0'"},
      {"map 2 65536 1\n", "m.txt:1: HEIGHT must be 1..65535, not '65536'"},
      {"map 2 2 256\n", "m.txt:1: LAYERS must be 1..255, not '256'"},
      {"map 2 2 -1\n", "m.txt:1: LAYERS must be 1..255, not '-1'"},
      {"map 1 1 1\nmap 1 1 1\n", "m.txt:2: a second map line"},
      {"map 1 1 1\nkey . 256\n", "m.txt:2: a key value must be 0..255, not '256'"},
      {"map 1 1 1\nkey .. 2\n", "m.txt:2: a key is one character, not '..'"},
      {"map 1 1 1\nkey . 1 2\n", "m.txt:2: expected \"key CHARACTER VALUE\""},
      {"map 1 1 1\nkey \xe9 1\n", "m.txt:2: a key must be a printable character, not byte 0xE9"},
      {"map 1 1 1\nkey . 1\n\nkey . 2\n", "m.txt:4: character '.' has a key already (line 2)"},
      {"map 1 1 1\nrows\n", "m.txt:2: expected a key or layer line, not 'rows'"},
      {"map 1 1 2\nlayer 2\n", "m.txt:2: a layer number must be 0..1, not '2'"},
      {"map 1 1 1\nlayer 0 text\n", "m.txt:2: expected \"layer N\" or \"layer N csv\""},
      {"map 1 1 2\nlayer 1 csv\n0\nlayer 1 csv\n0\n",
       "m.txt:4: layer 1 is given twice (first at line 2)"},
      {"map 1 1 3\nlayer 0 csv\n0\nlayer 2 csv\n0\n",
       "m.txt:5: layer 1 is missing (the map has 3 layers)"},
      {"map 3 1 1\nkey . 0\nlayer 0\n.x.\n",
       "m.txt:4: unknown character 'x' at column 2 (no key line for it above)"},
      {"map 3 1 1\nkey . 0\nlayer 0\n..\n",
       "m.txt:4: row 1 of layer 0 is short: 2 characters, the map is 3 wide"},
      {"map 3 2 1\nkey . 0\nlayer 0\n...\n.... \n",
       "m.txt:5: row 2 of layer 0 is long: 5 characters, the map is 3 wide"},
      {"map 3 1 1\nkey . 0\nlayer 0\n...  \n",
       "m.txt:4: row 1 of layer 0 is long: 5 characters, the map is 3 wide (blanks at its end)"},
      {"map 3 2 1\nkey . 0\nlayer 0\n...\n\n",
       "m.txt:5: row 2 of layer 0 is short: 0 characters, the map is 3 wide"},
      {"map 3 2 1\nkey . 0\nlayer 0\n...\n# trees\n...\n",
       "m.txt:5: row 2 of layer 0 is long: 7 characters, the map is 3 wide"
       " (no comment can stand between the rows of a layer)"},
      {"map 3 2 1\nkey . 0\nlayer 0\n...\n...\n...\n", "m.txt:6: too many rows: the map is 2 high"},
      {"map 3 3 2\nkey . 0\nlayer 0\n...\nlayer 1\n...\n...\n...\n",
       "m.txt:3: layer 0 has only 1 of its 3 rows"},
      {"map 3 3 1\nkey . 0\nlayer 0\n...\n...\n", "m.txt:3: layer 0 has only 2 of its 3 rows"},
      {"map 3 1 1\nlayer 0 csv\n1,2\n",
       "m.txt:3: row 1 of layer 0 is short: 2 values, the map is 3 wide"},
      {"map 3 1 1\nlayer 0 csv\n1,2,3,\n",
       "m.txt:3: row 1 of layer 0 is long: 4 values, the map is 3 wide"},
      {"map 3 1 1\nlayer 0 csv\n1, 256,3\n",
       "m.txt:3: value '256' at column 4 is not a number 0..255"},
      {"map 3 1 1\nlayer 0 csv\n1,,3\n", "m.txt:3: value '' at column 3 is not a number 0..255"},
      {"map 3 1 1\nlayer 0 csv\n1,-2,3\n",
       "m.txt:3: value '-2' at column 3 is not a number 0..255"},
  };
  for (const FaultCase& c : cases) {
    // The source text is printed on failure, since the cases share this one line.
    EXPECT_EQ(FaultOf([&] { ParseMapSource(c.text, "m.txt"); }), c.report) << c.text;
  }
}

}  // namespace
