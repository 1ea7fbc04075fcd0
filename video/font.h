// The 8x8 bitmap font: loaded from a file, drawn one colour over the frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/gamefiles.h"
#include "common/shortstring.h"

constexpr int kFontHeaderBytes = 4;      // leading bytes of the font file, not read
constexpr int kGlyphBytes = kGlyphSide;  // one byte per glyph row, bit 7 leftmost
constexpr int kFontBufferBytes = 2072;   // room for the 2,052-byte font and a little more
// The size of a font file that holds every one of the 256 glyphs.
constexpr std::size_t kFontFileBytes = kFontHeaderBytes + 256 * kGlyphBytes;  // 2,052

// The font as read from its file: glyph n starts at byte 4 + 8 * n.
extern std::array<std::uint8_t, kFontBufferBytes> FontBuffer;

// Fills FontBuffer with the file's bytes from offset 0. Bytes beyond the
// buffer are ignored; glyphs the file does not reach stay blank.
void LoadFont(const std::string& name);

// Draws the set bits of glyph n in the colour, top-left pixel at (x, y).
// Pixels that would fall outside the frame are not drawn.
void DrawChar(std::int32_t x, std::int32_t y, std::uint8_t colour, std::uint8_t n);

// Draws the bytes of the text left to right, 8 pixels apart.
void DrawText(std::int16_t x, std::int16_t y, std::uint8_t colour, const Str255& text);
