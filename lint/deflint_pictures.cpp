// Pictures loaded once, and the cutting grid's needs of a sheet.
#include "lint/deflint_pictures.h"

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "deffile/texthelp.h"
#include "lint/deflint_case.h"

namespace {

// The size a sheet must have for every slot of the cutting grid to lie on it.
constexpr SheetCorner kGridEnd{SheetSlotCorner(kSheetSlots - 1).x + kTileSize,
                               SheetSlotCorner(kSheetSlots - 1).y + kTileSize};

}  // namespace

const Picture& PictureCache::Load(const std::string& name) {
  // The entry is made before the load, so a failure is kept too: a second call for the name
  // returns the same fault without another try. The reference handed out stays valid while later
  // names are added, as std::map does not move its elements.
  auto [entry, isNew] = pictures_.try_emplace(name);
  Picture& picture = entry->second;
  if (!isNew) return picture;
  std::string path = (folder_ / name).string();
  if (!FileExists(path)) {
    picture.fault = "does not exist" + CaseHint(folder_, name);
    return picture;
  }
  try {
    LoadPcx(picture.image, path);
  } catch (const FatalError& error) {
    picture.fault = error.what();
  }
  return picture;
}

std::string SheetSizeFault(const Image& sheet) {
  if (sheet.width >= kGridEnd.x && sheet.height >= kGridEnd.y) return "";
  return "is " + std::to_string(sheet.width) + " by " + std::to_string(sheet.height) +
         " pixels, smaller than the cutting grid (" + std::to_string(kGridEnd.x) + " by " +
         std::to_string(kGridEnd.y) + "), so the slots past its edges are empty";
}

bool SlotHasPicture(const Image& sheet, int slot) {
  if (slot >= kSheetSlots) return false;
  SheetCorner corner = SheetSlotCorner(slot);
  // The sheet's own size also bounds both loops, so a slot hanging over the edge is searched only
  // where it has pixels, and one wholly past it counts as empty.
  for (int y = corner.y; y < corner.y + kTileSize && y < sheet.height; ++y) {
    for (int x = corner.x; x < corner.x + kTileSize && x < sheet.width; ++x) {
      // Rows follow one another, sheet.width pixels each; the product is taken as std::size_t.
      if (sheet.pixels()[std::size_t{sheet.width} * y + x] != 0) return true;
    }
  }
  return false;
}
