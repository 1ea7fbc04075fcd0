// The map source text of maptool: a cell file written as rows of key
// characters or of comma-separated numbers, which game makers edit instead
// of the cell file's bytes.
//
//   # comment            a line whose first character is '#' (outside a layer)
//   map WIDTH HEIGHT LAYERS   the first line that is not a comment or blank
//   key C VALUE          C any printable character but blank, VALUE 0..255;
//                        holds from here to the end of the file
//   layer N              then HEIGHT rows of exactly WIDTH key characters
//   layer N csv          then HEIGHT rows of WIDTH numbers 0..255, commas between
//
// The HEIGHT lines after a layer line are all rows, so a row may hold '#'
// anywhere. Every layer 0..LAYERS-1 comes exactly once, in any order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileio.h"

constexpr int kMaxMapSide = 65535;     // cells across or down
constexpr int kMaxSourceLayers = 255;  // layers a map source may have
constexpr int kMaxCellValue = 255;
// A map source of 256 x 256 cells and 4 layers in csv is about 1 MiB.
constexpr ReadLimit kMapSourceLimit{16u << 20, "a map source"};

// A map's cells with its size: layer after layer, each row by row from the
// top, each row from the left, as in the cell file.
struct MapGrid {
  int width = 0;
  int height = 0;
  int layers = 0;
  std::vector<std::uint8_t> cells;

  std::uint8_t at(int x, int y, int layer) const {
    return cells[(static_cast<std::size_t>(layer) * height + y) * width + x];
  }
};

// The key characters of a source: the value of each, and the order in
// which they were defined.
struct MapKeys {
  static constexpr int kNone = -1;
  std::array<int, 128> value;  // kNone for a character without a key
  std::string order;           // the characters in the order of their key lines

  MapKeys() { value.fill(kNone); }
  void define(char c, std::uint8_t v);
};

struct MapSource {
  MapGrid grid;
  MapKeys keys;
};

// Reads a whole map source. Any fault throws FatalError "NAME:LINE: what is
// wrong" with the line (and the column where there is one) of the fault.
MapSource ParseMapSource(std::string_view text, const std::string& name);

// Reads only the keys of a map source: its map line and key lines are
// checked as ParseMapSource checks them, its layers may be missing.
MapKeys ParseMapKeys(std::string_view text, const std::string& name);

// The canonical text of a grid: the map line, the key lines in their order,
// then each layer in turn after a blank line. A layer is written in key
// characters when every value in it has a key (the first character defined
// for a value is used), else as csv; the csv form is used for all layers
// when there are no keys. Layers that needed csv although keys were given
// are added to csvLayers when it is given.
std::string WriteMapSource(const MapGrid& grid, const MapKeys& keys,
                           std::vector<int>* csvLayers = nullptr);
