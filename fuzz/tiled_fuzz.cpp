// Fuzz target for maptool's import of maps saved by the Tiled editor: the
// input is the JSON text. A map that is read must hold one layer name and
// width x height cells per layer, and must come back unchanged through the
// map source text that maptool writes from it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/fatal.h"
#include "tools/maptool_source.h"
#include "tools/maptool_tiled.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view json(reinterpret_cast<const char*>(data), size);
  TiledImport import;
  try {
    import = ImportTiledMap(json, "fuzz.json");
  } catch (const FatalError&) {
    return 0;  // refused, with a report
  }
  const MapGrid& grid = import.grid;
  std::size_t cells = std::size_t(grid.width) * grid.height * grid.layers;
  if (import.layerNames.size() != std::size_t(grid.layers) || grid.cells.size() != cells)
    std::abort();
  MapSource again = ParseMapSource(WriteMapSource(grid, MapKeys()), "fuzz.txt");
  if (again.grid.cells != grid.cells) std::abort();
  return 0;
}
