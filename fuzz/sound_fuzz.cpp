// Fuzz target for the sound file checks: arbitrary bytes are checked as a
// WAV or Ogg Vorbis file. A result is either playable with a length and
// no fault, or not playable with a fault and no length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sound/soundfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SoundCheck check = CheckSoundBytes(std::span<const std::uint8_t>(data, size));
  if (check.playable != check.fault.empty() || check.lengthMs < 0) std::abort();
  if (!check.playable && check.lengthMs != 0) std::abort();
  return 0;
}
