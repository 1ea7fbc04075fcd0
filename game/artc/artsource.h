// Pixel art written as text: reads an art source (a font, a sheet of 16x16
// tiles or sprites, or a free picture such as the window skin) into one
// canvas of palette indices.
//
// A source starts with its kind: "font", "grid" or "picture W H". Then come
// keys, "key C COLOUR", which say which colour (a palette name or number) the
// character C stands for in the rows that follow, and blocks, each a header
// line followed either by rows of key characters up to a blank line, or by
// "= NAME operations..." that derive the block from one drawn before:
//   glyph N [NAME]   font glyph N (8x8, rows of '.' clear and 'X' set)
//   tile N NAME      grid slot N, 0..197 (16x16)
//   at X Y NAME      a free block with its top-left pixel at (X, Y)
//   part NAME        a block of any size that is not drawn itself, only
//                    used by the blocks derived from it
// Operations: mirror (left-right), flip (top-bottom), turn (a quarter turn
// clockwise), shift DX DY (with wrap-around), crop X Y W H (the W by H pixels
// at (X, Y)), with NAME (NAME's pixels other than colour 0 laid on top),
// mask NAME (colour 0 wherever NAME has colour 0), swap A B (colours A and B
// exchanged).
// A grid may have a line "gridlines COLOUR", which paints every pixel outside
// the slots in that colour.
// Lines whose first word starts with '#' are comments, as is the rest of a
// line after a lone "#".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"
#include "game/artc/palette.h"

enum class ArtKind { kFont, kGrid, kPicture };

constexpr int kFontGlyphs = 256;  // glyphs in a font
constexpr int kSheetWidth = 320;  // size of a tile or sprite sheet
constexpr int kSheetHeight = 200;
constexpr int kMaxPictureSide = 1024;  // largest width or height of a free picture

// A rectangle of palette indices; pixel (x, y) is pixels[y * width + x].
struct ArtImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// A compiled source. A font's canvas is 8 pixels wide with glyph n on rows
// 8n to 8n + 7, each pixel 1 (set) or 0; a grid's is the 320x200 sheet; a
// picture's has the size its first line gives. Undrawn pixels are colour 0.
struct ArtSheet {
  ArtKind kind = ArtKind::kPicture;
  ArtImage canvas;
};

// Reads an art source. `palette` gives the colour names that keys may use
// (none for a font, or to allow numbers only). A fault in the source throws
// FatalError with the report "FILE:LINE: what is wrong".
ArtSheet ParseArt(std::string_view text, const std::string& file, const ArtPalette* palette);
