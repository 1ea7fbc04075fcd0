// deflint's checks of what a map definition links to: exits whose map
// file is missing or leaves the game's folder, exits whose own place or
// whose place on the map they lead to lies on no cell, and two actors of
// one name in the map; and the reading of a map's size that they use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "lint/deflint_lines.h"
#include "lint/deflint_names.h"
#include "world/mapsettings.h"

// The size of a map definition, or why it has none ("does not exist").
struct MapSize {
  std::optional<MapGridSize> size;
  std::string fault;
};

// The sizes of map definitions, each read as the engine reads it (its own
// directives run, within a tool's walk bound) once however it is named.
class MapSizes {
 public:
  const MapSize& Of(const std::filesystem::path& path);

 private:
  std::map<FileKey, MapSize> read_;
};

// A pixel place and layer on a map: why it is on no cell of the map named
// `map` ("place (160, 0) on layer 0 is on no cell of CELLAR.DEF (10 by 8
// cells, layers 0 to 1)"); empty when it is on one.
std::string PlaceFault(const MapGridSize& size, const std::string& map, std::int32_t x,
                       std::int32_t y, std::int32_t layer);

// Checks the map definition loaded from the named file. A target map, and
// the file's own size for the exits' own places, are read from the file's
// folder through `sizes`; nothing of the loaded tree is walked.
std::vector<LintFault> CheckMapLinks(const DefTree& tree, const std::string& file, MapSizes& sizes);
