// Arithmetic on map pixel positions: signed 32-bit values that wrap like the
// engine's fixed-width types instead of overflowing, their cells of 16
// pixels, the conversions to cell and screen coordinates, and the low bits
// that the map's 16- and 8-bit fields keep of a setting.
#pragma once

#include <cstdint>

#include "common/gamefiles.h"

// a + b in 32 bits, wrapping around instead of overflowing.
constexpr std::int32_t AddWrap(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The cell of a pixel coordinate: divided by 16, truncated toward zero, so
// pixels -15..15 all lie in cell 0.
constexpr std::int32_t CellOf(std::int32_t pixel) { return pixel / kTileSize; }

// A cell number (or a count of cells or layers) as the map takes it: its
// low 16 bits, so that a negative cell becomes a large one, outside the map.
constexpr std::uint16_t CellArg(std::int32_t cell) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(cell) & 0xFFFF);
}

// A setting as an 8-bit field (a layer, a sprite, a frame) takes it: its
// low 8 bits.
constexpr std::uint8_t Low8(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// The nearest multiple of 16, a half going up: the low 4 bits of pixel + 8
// cleared.
constexpr std::int32_t SnapToCell(std::int32_t pixel) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(pixel) + 8u) & ~15u);
}

// A distance or position reduced to the signed 16-bit screen coordinates
// that drawing takes (the low 16 bits).
constexpr std::int16_t ToScreen(std::int64_t value) { return static_cast<std::int16_t>(value); }
