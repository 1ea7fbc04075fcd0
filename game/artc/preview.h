// PNG previews of compiled art, enlarged so that a person can judge it.
#pragma once

#include <string>

#include "game/artc/artsource.h"
#include "game/artc/palette.h"

constexpr int kPreviewScale = 3;  // each art pixel becomes 3 by 3 pixels

// All 256 glyphs of a font, 16 to a row with their codes in order, light on
// dark with a grid between them.
void WriteFontPreview(const ArtSheet& font, const std::string& file);

// The canvas in the game's palette; colour 0, which the engine never draws,
// is shown in a dull purple so that the transparent parts stand out.
void WritePicturePreview(const ArtSheet& sheet, const ArtPalette& palette, const std::string& file);
