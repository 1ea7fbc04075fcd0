// The engine's font file from a compiled font source.
#include "game/artc/fontfile.h"

#include <cstddef>

// Packs the glyph rows into bytes behind the header; since the canvas stacks glyphs in code order,
// walking its rows from top to bottom already gives the file's order.
std::vector<std::uint8_t> CompileFont(const ArtSheet& font) {
  std::vector<std::uint8_t> bytes(kFontFileHeader.begin(), kFontFileHeader.end());
  const std::vector<std::uint8_t>& pixels = font.canvas.pixels;
  for (std::size_t row = 0; row < static_cast<std::size_t>(kFontGlyphs) * kGlyphSide; ++row) {
    std::uint8_t bits = 0;
    for (std::size_t column = 0; column < kGlyphSide; ++column) {
      // Column 0 goes to bit 7, so a row set only in columns 0 and 7 becomes 0x81.
      if (pixels[row * kGlyphSide + column] != 0)
        bits |= static_cast<std::uint8_t>(0x80u >> column);
    }
    bytes.push_back(bits);
  }
  return bytes;
}
