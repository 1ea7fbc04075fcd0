// Reading and writing the cell file, reading the attribute file, and the
// bounds-checked cell access every other map part uses.
#include "world/cells.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "common/textlines.h"
#include "deffile/defline.h"
#include "deffile/gametext.h"
#include "deffile/texthelp.h"

namespace {

constexpr std::uint16_t kDefaultTileAttr = kAttrAutohide;  // values 1..254 without a line
constexpr int kLastTileValue = 255;

// What one attribute word does: the bits it clears, then the bits it sets.
struct AttrWord {
  std::string_view name;
  std::uint16_t clear;
  std::uint16_t set;
};

constexpr AttrWord kAttrWords[] = {
    {"b_left", 0, kAttrWallLeft},
    {"b_right", 0, kAttrWallRight},
    {"b_top", 0, kAttrWallTop},
    {"b_bottom", 0, kAttrWallBottom},
    {"b_vert", 0, kAttrWallTop | kAttrWallBottom},
    {"b_horiz", 0, kAttrWallLeft | kAttrWallRight},
    {"solid", 0, kAttrWallLeft | kAttrWallRight | kAttrWallTop | kAttrWallBottom},
    {"autohide", 0, kAttrAutohide},
    {"nohide", kAttrAutohide, 0},
    {"upstairs", kAttrCodeMask, kCodeUpstairs},
    {"downstairs", kAttrCodeMask, kCodeDownstairs},
};

// "custom" takes the next token as a hexadecimal number for the whole word;
// one that does not read gives 0.
std::uint16_t CustomWord(const Str255& token) {
  Str255 hex("$");
  hex += token.view();
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(StrToInt(hex)) & 0xFFFF);
}

// The attribute word of a line's words; it starts as autohide on every line.
// The words that mean nothing are passed over, and collected when asked.
std::uint16_t ReadAttrWords(Str255& rest, std::vector<Str255>* unknown = nullptr) {
  std::uint16_t word = kAttrAutohide;
  for (Str255 token = NextToken(rest); !token.empty(); token = NextToken(rest)) {
    if (token == "custom") {
      word = CustomWord(NextToken(rest));
      continue;
    }
    auto known = std::find_if(std::begin(kAttrWords), std::end(kAttrWords),
                              [&](const AttrWord& w) { return w.name == token.view(); });
    if (known != std::end(kAttrWords)) {
      word = static_cast<std::uint16_t>((word & ~known->clear) | known->set);
    } else if (unknown) {
      unknown->push_back(token);
    }
  }
  return word;
}

// Takes "first [last]" from the start of a line, leaving its words; false
// for a line that does not start with a number.
bool CutAttrRange(Str255& line, std::int32_t& first, std::int32_t& last) {
  if (!TryStrToInt(NextToken(line), first)) return false;
  Str255 second = NextToken(line);
  if (!TryStrToInt(second, last)) {
    last = first;
    line = second + " " + line.view();
  }
  return true;
}

// One line: "first [last] words...". A line that does not start with a
// number is skipped; the range is taken in 8 bits and stored only when the
// first is not greater than the last.
void ApplyAttrLine(AttrTable& attr, Str255 line) {
  std::int32_t first = 0, last = 0;
  if (!CutAttrRange(line, first, last)) return;
  std::uint16_t word = ReadAttrWords(line);
  int from = first & 0xFF;
  int to = last & 0xFF;
  for (int n = from; n <= to; ++n) attr[n] = word;
}

std::size_t CellIndex(const TileMap& map, std::uint16_t x, std::uint16_t y, std::uint16_t l) {
  std::size_t layerCells = std::size_t{map.Width} * map.Height;
  return x + std::size_t{y} * map.Width + l * layerCells;
}

}  // namespace

void ReadCellFile(TileMap& map) {
  std::fill(map.Cells.begin(), map.Cells.end(), std::uint8_t{0});
  std::string name = map.MapFileName.str();
  // A missing file (or a folder) leaves the map empty; anything else that
  // is not a regular file is refused by name.
  if (!FileExists(name)) return;
  File file = OpenForReading(name);
  // A short read leaves the rest 0; the file's length is not checked.
  std::size_t got = std::fread(map.Cells.data(), 1, map.Cells.size(), file.get());
  static_cast<void>(got);
}

void WriteCellFile(const TileMap& map) { WriteFileSafely(map.MapFileName.str(), map.Cells); }

void LoadAttributes(AttrTable& attr, std::string_view name) {
  attr.fill(kDefaultTileAttr);
  attr[0] = 0;
  attr[kLastTileValue] = 0;
  std::string file(name);
  // A missing file (or a folder) leaves the defaults, as the format says.
  if (!FileExists(file)) return;
  std::vector<std::uint8_t> bytes = ReadGameTextFile(file, kAttrFileLimit);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (std::string_view line : SplitLines(text)) ApplyAttrLine(attr, Str255(line));
}

std::vector<Str255> UnknownAttrWords(std::string_view line) {
  Str255 rest(line);
  std::int32_t first = 0, last = 0;
  std::vector<Str255> unknown;
  if (CutAttrRange(rest, first, last)) ReadAttrWords(rest, &unknown);
  return unknown;
}

bool HoldsCell(const TileMap& map, std::int32_t x, std::int32_t y, std::int32_t l) {
  return x >= 0 && y >= 0 && l >= 0 && x < map.Width && y < map.Height && l < map.Layers;
}

std::uint8_t GetCell(const TileMap& map, std::uint16_t x, std::uint16_t y, std::uint16_t l) {
  return HoldsCell(map, x, y, l) ? map.Cells[CellIndex(map, x, y, l)] : 0;
}

void SetCell(TileMap& map, std::uint16_t x, std::uint16_t y, std::uint16_t l, std::uint8_t value) {
  if (!HoldsCell(map, x, y, l)) return;
  map.Cells[CellIndex(map, x, y, l)] = value;
  map.CellsChanged = true;
}
