// PNG previews of compiled art, enlarged so that a person can judge it.
#include "game/artc/preview.h"

#include <array>
#include <cstdint>
#include <vector>

#include "video/pngio.h"

namespace {

// Turns a compiled sheet into palette indices and a 6-bit palette, which WriteScaled enlarges and
// writes as a PNG. A font is laid out afresh first, since its canvas is a single column of glyphs:
// each one is copied into a cell of a 16-column table with a small palette of its own. A picture's
// canvas goes through unchanged, with only palette entry 0 replaced.
constexpr int kFontPreviewColumns = 16;
constexpr int kFontCellStep = kGlyphSide + 1;  // a glyph and the grid line after it
constexpr std::uint8_t kGridColour = 1, kCellColour = 2, kInkColour = 3;
constexpr std::array<std::uint8_t, 3> kTransparentShown = {20, 8, 24};  // 6-bit dull purple

// Writes the picture enlarged by kPreviewScale.
void WriteScaled(const ArtImage& image, const std::array<std::uint8_t, kPaletteBytes>& palette6,
                 const std::string& file) {
  int width = image.width * kPreviewScale;
  int height = image.height * kPreviewScale;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Integer division repeats each art pixel: output x 0, 1 and 2 read art x 0, and output x 3
      // reads art x 1.
      pixels[static_cast<std::size_t>(y) * width + x] =
          image.pixels[static_cast<std::size_t>(y / kPreviewScale) * image.width +
                       x / kPreviewScale];
    }
  }
  WriteIndexedPng(file, width, height, pixels, palette6.data());
}

}  // namespace

void WriteFontPreview(const ArtSheet& font, const std::string& file) {
  // The extra 1 closes the grid on one side: 16 * 9 + 1 = 145. The sheet starts wholly in the grid
  // colour, so whatever the cells leave uncovered becomes the lines.
  int side = kFontPreviewColumns * kFontCellStep + 1;
  ArtImage sheet{side, side,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side, kGridColour)};
  for (int code = 0; code < kFontGlyphs; ++code) {
    // Code 65 falls in column 1, row 4, so its top-left pixel is at (10, 37).
    int left = 1 + code % kFontPreviewColumns * kFontCellStep;
    int top = 1 + code / kFontPreviewColumns * kFontCellStep;
    for (int r = 0; r < kGlyphSide; ++r) {
      for (int c = 0; c < kGlyphSide; ++c) {
        bool set =
            font.canvas.pixels[static_cast<std::size_t>(code * kGlyphSide + r) * kGlyphSide + c] !=
            0;
        sheet.pixels[static_cast<std::size_t>(top + r) * side + left + c] =
            set ? kInkColour : kCellColour;
      }
    }
  }
  std::array<std::uint8_t, kPaletteBytes> palette6{};
  const std::uint8_t colours[] = {0, 0, 0, 10, 14, 30, 4, 4, 12, 60, 60, 56};
  std::copy(std::begin(colours), std::end(colours), palette6.begin());
  WriteScaled(sheet, palette6, file);
}

void WritePicturePreview(const ArtSheet& sheet, const ArtPalette& palette,
                         const std::string& file) {
  std::array<std::uint8_t, kPaletteBytes> palette6 = SixBitPalette(palette);
  std::copy(kTransparentShown.begin(), kTransparentShown.end(), palette6.begin());
  WriteScaled(sheet.canvas, palette6, file);
}
