// The game's palette written as text: one line per colour, with a name that
// the art sources use instead of the number.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "video/pcx.h"

constexpr int kPaletteColours = kPaletteBytes / 3;

// The 256 colours as 8-bit red, green, blue (what a PCX file stores) and the
// names given to them. Colours the source does not give are black.
struct ArtPalette {
  std::array<std::uint8_t, kPaletteBytes> rgb{};
  std::map<std::string, std::uint8_t, std::less<>> names;
};

// Reads a palette source: lines "colour INDEX NAME #RRGGBB", blank lines and
// lines starting with '#'. Called by the art compiler before it reads any
// picture; a faulty line throws FatalError naming the file and line.
ArtPalette ParsePalette(std::string_view text, const std::string& file);

// The palette in the engine's 6-bit form (each byte as SixBitColour makes it), as
// the engine will show it; used for previews.
std::array<std::uint8_t, kPaletteBytes> SixBitPalette(const ArtPalette& palette);
