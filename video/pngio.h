// PNG files for people to look at and to draw in: indexed and true-colour
// pictures written, and any PNG read, through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit indexed PNG of width x height palette indices, with the
// 256-colour palette given as 6-bit red, green, blue values (0..63), which
// are widened to 8 bits. The file is replaced as WriteFileSafely does; an
// empty picture is refused before writing. Failure is a FatalError.
void WriteIndexedPng(const std::string& name, int width, int height,
                     const std::vector<std::uint8_t>& pixels, const std::uint8_t palette6[768]);

// A picture that the engine writes into the game folder by itself (a
// screenshot): as WriteIndexedPng, but the file is put in place as
// WriteGameFile does.
void WriteGamePng(const std::string& name, int width, int height,
                  const std::vector<std::uint8_t>& pixels, const std::uint8_t palette6[768]);

// The same with the palette given as 8-bit values, written as they stand.
// With `zeroClear` colour 0 is marked transparent (a tRNS chunk), as the
// engine draws it, so that a paint program shows it see-through.
void WriteIndexedPng8(const std::string& name, int width, int height,
                      const std::vector<std::uint8_t>& pixels, const std::uint8_t palette8[768],
                      bool zeroClear = false);

// Writes a true-colour PNG from 3 bytes (red, green, blue) per pixel, or
// from 4 (alpha after them) when `withAlpha`. Written as WriteIndexedPng is.
void WriteRgbPng(const std::string& name, int width, int height,
                 const std::vector<std::uint8_t>& rgb, bool withAlpha = false);

// A picture read from a PNG file.
struct PngPicture {
  int width = 0;
  int height = 0;
  // True for a palette PNG: pixels are its indices (any bit depth widened
  // to one byte each), palette8 its colours and alpha their opacity.
  // Otherwise pixels are red, green, blue, alpha, 4 bytes per pixel, and
  // the palette is unused.
  bool indexed = false;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> palette8 =
      std::vector<std::uint8_t>(768, 0);  // entries past the file's are 0
  std::vector<std::uint8_t> alpha = std::vector<std::uint8_t>(256, 255);  // from its tRNS chunk
};

// Reads any PNG: palette pictures keep their indices, all others become
// 8-bit RGBA. A file that cannot be opened, is not a sound PNG or claims
// more than 64 Mi pixels is a FatalError naming it; memory that cannot be
// had, an out-of-memory one.
PngPicture ReadPng(const std::string& name);
