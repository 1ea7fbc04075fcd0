// Pictures written in the WebAssembly build, which has no libpng: the
// browser's canvas encodes them (the engine's screenshots, which the page
// also hands to the player as a download). Where there is no canvas
// (engine-replay under Node.js) writing one is an error that says so; the
// frame hash needs none.
#include <cstdint>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "video/pngio.h"

extern "C" {
// Encodes width x height pixels of red, green, blue, alpha as the PNG file
// `name` and offers it as a download. 0 when written, 1 without a canvas,
// 2 when the browser could not encode or write it.
int web_write_png(const char* name, int width, int height, const std::uint8_t* rgba);
}

namespace {

constexpr int kNoCanvas = 1;

}  // namespace

void WriteIndexedPng(const std::string& name, int width, int height,
                     const std::vector<std::uint8_t>& pixels, const std::uint8_t palette6[768]) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw FatalError("cannot write " + name + ": a picture of " + std::to_string(width) + "x" +
                     std::to_string(height) + " pixels is empty, or not filled by its pixels");
  }
  std::vector<std::uint8_t> rgba(pixels.size() * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t* colour = palette6 + 3 * pixels[i];
    rgba[4 * i] = EightBitColour(colour[0]);
    rgba[4 * i + 1] = EightBitColour(colour[1]);
    rgba[4 * i + 2] = EightBitColour(colour[2]);
    rgba[4 * i + 3] = 0xFF;
  }
  int result = web_write_png(name.c_str(), width, height, rgba.data());
  if (result == kNoCanvas) {
    throw FatalError("cannot write " + name +
                     ": PNG pictures are made by a browser's canvas, and there is none here");
  }
  if (result != 0) throw FatalError("cannot write " + name + ": the browser could not make it");
}

// The page's file system holds the game's packed files alone, never a link
// or a pipe, so a screenshot is written there as any picture is.
void WriteGamePng(const std::string& name, int width, int height,
                  const std::vector<std::uint8_t>& pixels, const std::uint8_t palette6[768]) {
  WriteIndexedPng(name, width, height, pixels, palette6);
}
