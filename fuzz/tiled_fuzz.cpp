// Fuzz target for maptool's import of maps saved by the Tiled editor: the
// input is the JSON or TMX text, told apart by its first character. A map
// that is read must hold one layer name and width x height cells per layer,
// and must come back unchanged through the map source text that maptool
// writes from it; its places, set in a small map definition, must read
// back from the definition written.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/fatal.h"
#include "tools/maptool_places.h"
#include "tools/maptool_source.h"
#include "tools/maptool_tiledmap.h"

namespace {

constexpr std::string_view kDefinition =
    "#map\n"
    "    Width 4\n"
    "    #actor\n"
    "        Class Player\n"
    "        X 16 // the door\n"
    "    #end\n"
    "    #exit\n"
    "        Map \"B.DEF\"\n"
    "        _build \"ToX \" + ToIntStr(16 * 2)\n"
    "    #end\n"
    "#end\n";

void CheckPlaces(const TiledImport& import) {
  std::string text;
  try {
    text = SetMapPlaces(kDefinition, "fuzz.DEF", import.grid.layers, import.places);
  } catch (const FatalError&) {
    return;  // refused, with a report
  }
  std::vector<MapPlace> read = ReadMapPlaces(text, "fuzz.DEF");
  for (const MapPlace& place : import.places) {
    if (place.kind == PlaceKind::kActor) continue;
    bool found = false;
    for (const MapPlace& again : read) {
      found = found || (again.kind == place.kind && again.x == place.x && again.y == place.y);
    }
    if (!found) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TiledImport import;
  try {
    import = ImportTiledMap(text, "fuzz", true);
  } catch (const FatalError&) {
    return 0;  // refused, with a report
  }
  const MapGrid& grid = import.grid;
  std::size_t cells = std::size_t(grid.width) * grid.height * grid.layers;
  if (import.layerNames.size() != std::size_t(grid.layers) || grid.cells.size() != cells)
    std::abort();
  MapSource again = ParseMapSource(WriteMapSource(grid, MapKeys()), "fuzz.txt");
  if (again.grid.cells != grid.cells) std::abort();
  CheckPlaces(import);
  return 0;
}
