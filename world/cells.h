// The map's cell file, the tile set's attribute file, and cell access.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/fileio.h"
#include "common/shortstring.h"
#include "deffile/texthelp.h"

#include "world/tilemap.h"

// An attribute file is a few short lines; one far larger is refused rather
// than read for ever (a device that never ends, say).
constexpr ReadLimit kAttrFileLimit{std::size_t{1} << 20, "a tile attribute file"};

// Bits of an attribute word.
constexpr std::uint16_t kAttrWallLeft = 0x8000;    // "b_left": no entry moving right
constexpr std::uint16_t kAttrWallRight = 0x4000;   // "b_right": no entry moving left
constexpr std::uint16_t kAttrWallTop = 0x2000;     // "b_top": no entry moving down
constexpr std::uint16_t kAttrWallBottom = 0x1000;  // "b_bottom": no entry moving up
constexpr std::uint16_t kAttrAutohide = 0x0800;    // hides the layers above the player
constexpr std::uint16_t kAttrCodeMask = 0x00FF;    // the tile's special code
constexpr std::uint16_t kCodeUpstairs = 1;
constexpr std::uint16_t kCodeDownstairs = 2;

// Fills Cells (Width x Height x Layers bytes, set up by the caller) from
// MapFileName. A missing or short file is no error: what is not read stays 0.
// One that is there but is not a regular file is a fatal error naming it.
void ReadCellFile(TileMap& map);

// Writes all of Cells to MapFileName, replacing the file safely; a failure
// is a fatal I/O error. Used by SaveMap.
void WriteCellFile(const TileMap& map);

// Sets the defaults (0 for values 0 and 255, autohide for 1..254), then
// applies each line of the attribute file: a first tile number, an optional
// last one, attribute words. A missing file leaves the defaults; one that
// is there but is not a regular file is a fatal error naming it.
void LoadAttributes(AttrTable& attr, std::string_view name);

// The words of one attribute file line that are no attribute words and so
// do nothing; none for a line that starts with no number (a remark).
std::vector<Str255> UnknownAttrWords(std::string_view line);

// The attribute file of a tile set: its name with the extension "ATR".
inline Str255 AttrFileOf(std::string_view tileSet) { return ChangeExt(tileSet, "ATR"); }

// True when column x, row y and layer l lie inside the map.
bool HoldsCell(const TileMap& map, std::int32_t x, std::int32_t y, std::int32_t l);

// The cell value at column x, row y, layer l; 0 outside the map.
std::uint8_t GetCell(const TileMap& map, std::uint16_t x, std::uint16_t y, std::uint16_t l);

// Sets the cell when x, y and l lie inside the map and notes that the
// map's cells changed; otherwise does nothing.
void SetCell(TileMap& map, std::uint16_t x, std::uint16_t y, std::uint16_t l, std::uint8_t value);
