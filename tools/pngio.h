// PNG files for people to look at: indexed pictures written through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit indexed PNG of width x height palette indices, with the
// 256-colour palette given as 6-bit red, green, blue values (0..63), which
// are widened to 8 bits. Failure is a fatal I/O error.
void WriteIndexedPng(const std::string& name, int width, int height,
                     const std::vector<std::uint8_t>& pixels, const std::uint8_t palette6[768]);
