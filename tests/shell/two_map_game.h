// A small game of two maps in a test's folder, for the end-to-end tests
// that play it through engine-replay: a fixture folder's definitions and
// keys, both maps' tile sets and cells, the sprites and a blank font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/world/world_fixture.h"

class TwoMapGame : public WorldFolder {
 protected:
  static constexpr int kSpriteColours = 100;  // sprite slot i is filled with colour 101 + i
  static constexpr int kSecondTiles = 50;     // the second map's tile slot i: colour 51 + i
  static constexpr int kWidth = 20, kHeight = 13;

  // Writes the game with the fixture folder's files.
  static void WriteGame(const std::string& fixtures) {
    CopyFixtures(fixtures);
    WriteSheet("TILES1.PCX");
    WriteSheet("TILES2.PCX", kSecondTiles);
    WriteSheet("SPRITES.PCX", kSpriteColours);
    WriteBytes("MAP1.MAP", std::vector<std::uint8_t>(kWidth * kHeight, 1));
    WriteBytes("MAP2.MAP", std::vector<std::uint8_t>(kWidth * kHeight, 2));
    WriteBlankFont();
  }
};
