// The headless sound service: every request is logged at the virtual time
// it came, and nothing is heard, so that tests can check sound exactly.
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace platform::headless {
namespace {

std::vector<SoundEvent> soundLog;
std::string playingTune;  // what "stop" names

void Log(const char* word, std::string_view file) {
  soundLog.push_back({NowMs(), word, std::string(file)});
}

}  // namespace

const std::vector<SoundEvent>& SoundLog() { return soundLog; }

void ClearSoundLog() {
  soundLog.clear();
  playingTune.clear();
}

}  // namespace platform::headless

namespace platform {

using headless::Log;

std::string OpenSound() { return ""; }

void CloseSound() { headless::playingTune.clear(); }

void PlayEffect(std::string_view file) { Log("effect", file); }

void StartTune(std::string_view file) {
  headless::playingTune = file;
  Log("music", file);
}

void StopTune() {
  if (headless::playingTune.empty()) return;
  Log("stop", headless::playingTune);
  headless::playingTune.clear();
}

void SetMuted(bool muted) { Log(muted ? "mute" : "unmute", ""); }

}  // namespace platform
