// Writing 256-colour PCX pictures: the files the engine loads its tile sets,
// sprite sets and skin from. Used by pcxtool and by the game data build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kPcxMaxSide = 65535;  // widest and tallest picture a PCX header can describe

// Encodes a picture of width x height palette indices (row after row) as a
// run-length-encoded, one-plane, 8-bit PCX file: a 128-byte header, the rows,
// then 0x0C and the 768-byte palette (8-bit red, green, blue per colour).
// The file is replaced safely. A size outside 1..kPcxMaxSide, or a pixel
// count that does not match it, is refused with a FatalError.
void WritePcx(const std::string& name, int width, int height,
              const std::vector<std::uint8_t>& pixels, const std::uint8_t palette8[768]);

// The bytes WritePcx would write, for callers that keep them in memory.
std::vector<std::uint8_t> EncodePcx(int width, int height, const std::vector<std::uint8_t>& pixels,
                                    const std::uint8_t palette8[768]);
