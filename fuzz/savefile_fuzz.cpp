// Fuzz target for the saved-game reader: the input is a save file, read
// against the maps of a small game. A file the reader takes must write
// back to a text that reads as the same data and writes the same text
// again: nothing read is lost or changed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/savefile_game.h"
#include "world/savefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SaveReadResult read = ReadSaveText({reinterpret_cast<const char*>(data), size}, FuzzGameMap);
  if (!read.data) {
    if (EnglishText(read.fault.message).empty() || read.fault.reason.empty()) __builtin_trap();
    return 0;
  }
  std::string text = WriteSaveText(*read.data);
  SaveReadResult again = ReadSaveText(text, FuzzGameMap);
  if (!again.data || WriteSaveText(*again.data) != text) __builtin_trap();
  return 0;
}
