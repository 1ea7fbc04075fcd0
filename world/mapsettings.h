// How settings of the map definition read, where the loader and the tools
// that check map definitions both need it: the size of the grid, file
// names written as one token, and actors' names.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/shortstring.h"

struct DefLine;

// The picture of the tile set, and of a sprite bank the map does not name,
// when the map names none.
inline constexpr std::string_view kDefaultPicture = "TILES1.PCX";

// The cell file of a map whose definition names none: the definition's
// name with the extension "MAP".
Str255 DefaultCellFile(std::string_view defFile);

// A map's size in cells as its "#map" block gives it.
struct MapGridSize {
  std::uint16_t width;
  std::uint16_t height;
  std::uint16_t layers;  // as read, before a map is refused for more than 4
  std::uint64_t cells() const { return std::uint64_t{width} * height * layers; }
};

// Reads Width, Height and Layers, in that order, each its own search of
// the block: 0, no number or no line give 32 cells across and down and one
// layer.
MapGridSize ReadGridSettings(DefLine* block);

// The file name a value gives: its first token, a leading double quote
// removed (a dot ends an unquoted word, so names with an extension are
// written quoted).
Str255 FileNameOf(std::string_view value);

// FileNameOf the block's setting; the fallback when it has none.
Str255 ReadFileSetting(DefLine* block, std::string_view key, std::string_view fallback);

// The name a "Name" value gives: trimmed, then unquoted.
Str255 ActorNameOf(std::string_view value);
