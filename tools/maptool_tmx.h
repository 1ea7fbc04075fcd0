// Tiled maps as TMX files, Tiled's own XML format: read into the model that
// the checks share with JSON files (tools/maptool_tiledmap.h), and written
// from it.
#pragma once

#include <string>
#include <string_view>

#include "tools/maptool_tiledmap.h"

// Reads the XML text of a Tiled map as it stands; text that is not XML, or
// no <map> element, throws FatalError "NAME: what is wrong" in one line.
TiledMap ReadTmxMap(std::string_view xml, const std::string& name);

// The TMX text of a map for Tiled, tile data as CSV.
std::string WriteTmxMap(const TiledMap& map);
