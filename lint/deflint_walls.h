// deflint's walls: the cells and tile attributes of map definitions, read
// as the engine reads them, to tell a place where the player can never
// stand (a cell whose tile is solid on that layer).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "world/cells.h"
#include "world/mapsettings.h"

class MapWalls {
 public:
  // Why the pixel place on the layer is a wall of the map in the file,
  // the map called `shown`: "(64, 48) on layer 1 of CELLAR.DEF is a wall:
  // its cell (4, 3) holds the value 56, solid in TILES1.ATR"; empty when it is
  // not, and for a map that cannot be read or a place on no cell of it
  // (each reported where it is named).
  std::string WallAt(const std::filesystem::path& file, const std::string& shown, std::int32_t x,
                     std::int32_t y, std::int32_t layer);

 private:
  struct Walls {
    bool read = false;  // the definition, its cells and attributes could be read
    MapGridSize size{};
    std::vector<std::uint8_t> cells;
    AttrTable attr{};
    std::string attrFile;
  };
  const Walls& Of(const std::filesystem::path& file);

  std::map<std::string, Walls> maps_;  // by the file's path made lexically normal
};
