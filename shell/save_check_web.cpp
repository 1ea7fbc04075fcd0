// The page's check of a file offered as a saved game (an upload), made by
// the engine's own save reader: exported to the page's script.
#include <emscripten.h>

#include <string>

#include "platform/web/web.h"
#include "shell/savegame.h"

// The reason the save file would be refused, empty when it would load; the
// text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_save_fault(const char* file) {
  static std::string fault;
  platform::CallFromPage([file] { fault = SaveFileFault(file); });
  return fault.c_str();
}
