// The engine's font file from a compiled font source.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/artc/artsource.h"

// The 4 header bytes: those of an 8x8 console font of 256 glyphs (magic
// 0x36 0x04, mode 0, 8 bytes per glyph), so other console tools read it too.
constexpr std::array<std::uint8_t, 4> kFontFileHeader = {0x36, 0x04, 0x00, 0x08};

// The header, then for each glyph 0..255 its 8 rows top to bottom, one byte
// per row with bit 7 the leftmost pixel: 2,052 bytes. Takes a font sheet.
std::vector<std::uint8_t> CompileFont(const ArtSheet& font);
