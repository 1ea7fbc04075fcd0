// The replay tool's snapshots in the WebAssembly build, which has no
// libpng: asking for one is an error that says so; the frame hash needs
// none.
#include "common/fatal.h"
#include "tools/pngio.h"

void WriteIndexedPng(const std::string& name, int /*width*/, int /*height*/,
                     const std::vector<std::uint8_t>& /*pixels*/,
                     const std::uint8_t* /*palette6*/) {
  throw FatalError("cannot write " + name + ": this build of engine-replay has no PNG writer");
}
