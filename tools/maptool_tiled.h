// Tiled maps as JSON files: read into the model that the checks share with
// TMX files (tools/maptool_tiledmap.h), and written from it.
#pragma once

#include <string>
#include <string_view>

#include "tools/maptool_tiledmap.h"

// Reads the JSON text of a Tiled map as it stands; a text that is no JSON
// object, or holds members of another JSON type than Tiled writes, throws
// FatalError "NAME: what is wrong".
TiledMap ReadJsonMap(std::string_view json, const std::string& name);

// The JSON text of a map for Tiled, tile data as lists of numbers.
std::string WriteJsonMap(const TiledMap& map);
