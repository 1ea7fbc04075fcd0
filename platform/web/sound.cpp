// The browser's sound service: each request is handed to Web Audio in the
// page (sound_library.js) and returns at once; decoding and mixing are the
// browser's. A browser without Web Audio leaves the game silent, its reason
// given once.
#include <string>
#include <string_view>

#include "platform/platform.h"

extern "C" {
int web_open_sound();
void web_close_sound();
void web_play_effect(const char* file);
void web_start_tune(const char* file);
void web_stop_tune();
void web_set_muted(int muted);
}

namespace platform {

std::string OpenSound() {
  static bool said = false;
  if (web_open_sound() || said) return "";
  said = true;
  return "this browser has no Web Audio";
}

void CloseSound() { web_close_sound(); }

void PlayEffect(std::string_view file) { web_play_effect(std::string(file).c_str()); }

void StartTune(std::string_view file) { web_start_tune(std::string(file).c_str()); }

void StopTune() { web_stop_tune(); }

void SetMuted(bool muted) { web_set_muted(muted ? 1 : 0); }

}  // namespace platform
