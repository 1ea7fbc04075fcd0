// deflint's pictures: each loaded once with the engine's PCX decoder, and
// what a tile set or sprite bank needs of its picture.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "video/pcx.h"

// A loaded picture, or why it could not be loaded.
struct Picture {
  std::unique_ptr<Image> image;  // none when it could not be loaded
  std::string fault;             // empty when it was
};

// The pictures of a game folder, by their names in it.
class PictureCache {
 public:
  explicit PictureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // The picture of that name, loaded on the first call.
  const Picture& Load(const std::string& name);

 private:
  std::filesystem::path folder_;
  std::map<std::string, Picture> pictures_;
};

// Why a sheet does not cover the cutting grid ("is 32 by 16 pixels,
// smaller than ..."); empty when it does.
std::string SheetSizeFault(const Image& sheet);

// Whether the slot of the grid on the sheet holds a pixel of a colour
// other than 0; a slot past the grid's never does.
bool SlotHasPicture(const Image& sheet, int slot);
