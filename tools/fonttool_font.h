// fonttool's font work: 8x8 console fonts (PSF 1 and 2, plain or gzip'd)
// and 128x128 PNG sheets read into the engine's 256 glyphs in the order of
// a code page, and those glyphs written as the engine's font file or as a
// sheet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/fileio.h"
#include "common/gamefiles.h"
#include "video/font.h"
#include "video/pngio.h"

namespace fonttool {

using Bytes = std::vector<std::uint8_t>;

constexpr int kGlyphCount = 256;  // characters of the engine's font
constexpr int kSheetGlyphsPerRow = 16;
constexpr int kSheetSide = kSheetGlyphsPerRow * kGlyphSide;  // 128 pixels
using ::kFontFileBytes;                                      // the engine's font file: 2,052 bytes
// The most of a font file that is read, and the most a gzip'd one unpacks
// to: far above any font of 8x8 glyphs.
constexpr ReadLimit kFontFileLimit{16u << 20, "a font"};

// One glyph: 8 rows top to bottom, bit 7 of each the leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphSide>;
// Glyph n is the character of code n of the font's code page.
using Glyphs = std::array<Glyph, kGlyphCount>;

// A font read from a file, with what the reader has to tell the user about
// it (characters the font lacks, glyphs past its end).
struct ReadResult {
  Glyphs glyphs{};
  std::vector<std::string> warnings;
};

// The bytes of a gzip'd file unpacked, or the bytes as they stand when they
// are not gzip'd. `name` is for messages; a damaged or oversized stream is
// a FatalError.
Bytes Gunzip(const Bytes& file, const std::string& name);

// True when the bytes start with a PSF 1 or PSF 2 magic.
bool IsPsf(const Bytes& file);

// Reads a PSF 1 or PSF 2 font of 8x8 glyphs. With a Unicode table the
// glyphs are put in the order of the code page (one of codepage::kPages),
// glyph n showing the character that code n shows there (codepage.h), and
// the characters the font lacks are warned of. A character that fonts
// often give in place of another stands in where the font lacks the
// other: the solid triangles for the pointers of codes 16 and 17 (the menu
// cursor), and Greek letters for their look-alike signs. Without a table
// its first 256 glyphs are taken in order.
// Another glyph size, a wrong magic or truncated data is a FatalError.
ReadResult ReadPsf(const Bytes& file, const std::string& name, int page = codepage::kDefaultPage);

// Reads a 128x128 sheet of 16 by 16 glyphs, glyph n at column n % 16 and
// row n / 16. A pixel is set when it is light and opaque: luminance
// 0.299 R + 0.587 G + 0.114 B of 128 or more and alpha of 128 or more.
// Another size is a FatalError.
Glyphs ReadSheet(const PngPicture& sheet, const std::string& name);

// The font or sheet in the file, told apart by its first bytes: a PNG
// sheet, a PSF font (gzip'd or not, read in the code page's order), or an
// engine font file of 2,052 bytes whose 4 header bytes are not a PSF magic.
ReadResult ReadFont(const std::string& name, int page = codepage::kDefaultPage);

// The engine's font file: a PSF 1 header (magic 0x36 0x04, mode 0, 8 bytes
// a glyph), so that the file is itself a console font, then the glyphs.
Bytes FontFileBytes(const Glyphs& glyphs);

// The glyphs drawn as a sheet: palette index 1 for a set pixel, 0 for a
// clear one, 128 x 128 indices row by row.
Bytes SheetPixels(const Glyphs& glyphs);

// The sheet's palette: index 0 black, index 1 white, the rest black.
Bytes SheetPalette();

}  // namespace fonttool
