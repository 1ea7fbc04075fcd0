// The engine's side of sound: which files can be played, the eight voices
// of effects counted on the engine's own clock, the tune playing, and mute.
// What it answers depends only on the files and on the times it is given,
// never on the device, so that replays stay exact. It opens the platform's
// sound service with its first request: a game that plays nothing never
// opens it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/gamefiles.h"
#include "sound/soundfile.h"

class SoundBoard {
 public:
  // Plays the effect at the engine's time nowMs when the file is playable
  // and fewer than kMaxEffects effects still play then (each counted for its
  // file's length). True when it plays.
  bool PlayEffect(const std::string& file, std::int64_t nowMs);
  // Starts the file as the looped tune when it is playable; the tune that
  // plays already goes on without a restart. True when it plays.
  bool PlayMusic(const std::string& file);
  // Stops the tune. True when one was playing.
  bool StopMusic();
  // Makes the file the tune as PlayMusic does, or stops the tune when the
  // file is empty or cannot be played: a loaded game's tune.
  void SetMusic(const std::string& file);
  // The time left at nowMs of each effect still playing then, for a save.
  std::vector<std::int64_t> EffectsLeft(std::int64_t nowMs) const;
  // Holds a voice from nowMs for each time left given, in place of the
  // effects counted so far, as a loaded game's effects. Nothing is heard.
  void HoldEffects(const std::vector<std::int64_t>& leftMs, std::int64_t nowMs);
  // Checks every file again on its next use, as after the game's files
  // changed.
  void ForgetChecks() { checks_.clear(); }
  // Mutes all sound, or lets it be heard again.
  void ToggleMute();
  // True while muted.
  bool Muted() const { return muted_; }
  // The tune playing; empty when none.
  const std::string& Music() const { return music_; }
  // Called with the platform's reason when the board's first request finds
  // no sound device, for the program to say; none: nothing is said.
  void OnNoDevice(std::function<void(const std::string& why)> report) {
    onNoDevice_ = std::move(report);
  }

 private:
  const SoundCheck& Check(const std::string& file);
  void Open();

  std::map<std::string, SoundCheck> checks_;  // each file checked once a run
  std::vector<std::int64_t> effectEnds_;      // when each effect playing ends
  std::string music_;
  bool muted_ = false;
  bool open_ = false;
  std::function<void(const std::string& why)> onNoDevice_;
};
