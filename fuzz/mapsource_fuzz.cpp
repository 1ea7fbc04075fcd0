// Fuzz target for maptool's map source text: the input is the text. It is
// read whole and for its keys only; a map that is read must come back
// unchanged through the canonical text written from it with its keys.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/fatal.h"
#include "tools/maptool_source.h"

namespace {

// The keys of a text that reads as a whole map must read on their own too.
void CheckKeys(std::string_view text, const MapKeys& keys) {
  MapKeys alone = ParseMapKeys(text, "fuzz.txt");
  if (alone.order != keys.order || alone.value != keys.value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  MapSource source;
  try {
    source = ParseMapSource(text, "fuzz.txt");
  } catch (const FatalError&) {
    try {
      ParseMapKeys(text, "fuzz.txt");
    } catch (const FatalError&) {
    }
    return 0;  // refused, with a report
  }
  CheckKeys(text, source.keys);
  std::string canonical = WriteMapSource(source.grid, source.keys);
  MapSource again = ParseMapSource(canonical, "canonical.txt");
  if (again.grid.cells != source.grid.cells || again.grid.width != source.grid.width ||
      again.grid.height != source.grid.height || again.grid.layers != source.grid.layers) {
    std::abort();
  }
  return 0;
}
