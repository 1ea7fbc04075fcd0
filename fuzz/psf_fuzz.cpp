// Fuzz target for fonttool's console fonts: the input is a PSF 1 or PSF 2
// font, gzip'd or not, as a user hands it to `fonttool build`. A font that
// is read must give the engine's font file of its fixed size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/fatal.h"
#include "tools/fonttool_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    fonttool::Bytes file = fonttool::Gunzip(fonttool::Bytes(data, data + size), "fuzz.psf");
    fonttool::ReadResult font = fonttool::ReadPsf(file, "fuzz.psf");
    if (fonttool::FontFileBytes(font.glyphs).size() != fonttool::kFontFileBytes) std::abort();
  } catch (const FatalError&) {
    // refused, with a report
  }
  return 0;
}
