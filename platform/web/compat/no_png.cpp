// Pictures written in the WebAssembly build, which has no libpng: the
// replay tool's snapshots and the engine's screenshots are an error that
// says so; the frame hash needs none.
#include "common/fatal.h"
#include "tools/pngio.h"

void WriteIndexedPng(const std::string& name, int /*width*/, int /*height*/,
                     const std::vector<std::uint8_t>& /*pixels*/,
                     const std::uint8_t* /*palette6*/) {
  throw FatalError("cannot write " + name + ": this build has no PNG writer");
}
