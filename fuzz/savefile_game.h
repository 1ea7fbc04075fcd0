// The game that the save fuzz target reads saves against, and the save
// reader's tests with it: four maps of fixed shapes, those its seeds name.
// A block of any other map, or of another shape, is refused before its
// cells are built, as the engine refuses it.
#pragma once

#include <initializer_list>
#include <string>

#include "world/savefile.h"

// The shape of a map of the game: every animated slot with four frames.
inline SaveMapShape FuzzGameShape(std::uint16_t width, std::uint16_t height, std::uint8_t layers,
                                  std::size_t actors) {
  SaveMapShape shape{width, height, layers, actors, {}};
  shape.animFrames.fill(4);
  return shape;
}

inline SaveMapAnswer FuzzGameMap(const SavedMap& header) {
  struct Map {
    const char* file;
    SaveMapShape shape;
  };
  static const Map kMaps[] = {{"MAP1.DEF", FuzzGameShape(48, 36, 4, 13)},
                              {"CELLAR.DEF", FuzzGameShape(22, 14, 2, 2)},
                              {"SMALL.DEF", FuzzGameShape(3, 2, 2, 1)},
                              {"MAP2.DEF", FuzzGameShape(1, 1, 1, 0)}};
  for (const Map& map : kMaps) {
    if (header.file == map.file) return {map.shape, {}};
  }
  return {std::nullopt, header.file + ": not a map of the game"};
}
