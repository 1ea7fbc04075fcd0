// The sound board: checks, voices and the tune, passed on to the platform.
#include "sound/soundboard.h"

#include <algorithm>

#include "common/gamelang.h"
#include "platform/platform.h"

// Decides from each file's check and the caller's clock whether a sound plays, and only then asks
// the platform for it. Both play calls go through Check, which keeps one verdict per file until
// the checks are forgotten, and then Open, which starts the sound service once. An effect holds
// its voice as an end time in effectEnds_, while the tune is known by its file name in music_.
const SoundCheck& SoundBoard::Check(const std::string& file) {
  auto found = checks_.find(file);
  if (found == checks_.end()) found = checks_.emplace(file, CheckSoundFile(file)).first;
  return found->second;
}

void SoundBoard::Open() {
  if (open_) return;
  std::string why = platform::OpenSound();
  // Set even when opening fails, so the reason is reported once and later requests do not try
  // again.
  open_ = true;
  if (!why.empty() && onNoDevice_) onNoDevice_(why);
}

bool SoundBoard::PlayEffect(const std::string& file, std::int64_t nowMs) {
  const SoundCheck& check = Check(file);
  if (!check.playable) return false;
  // Ended voices go before the count: a 300 ms effect begun at 1000 frees its voice at exactly
  // 1300.
  std::erase_if(effectEnds_, [nowMs](std::int64_t end) { return end <= nowMs; });
  if (effectEnds_.size() >= kMaxEffects) return false;
  effectEnds_.push_back(nowMs + check.lengthMs);
  Open();
  platform::PlayEffect(GameFileToRead(file));
  return true;
}

bool SoundBoard::PlayMusic(const std::string& file) {
  if (!Check(file).playable) return false;
  if (file == music_) return true;
  music_ = file;
  Open();
  platform::StartTune(GameFileToRead(file));
  return true;
}

bool SoundBoard::StopMusic() {
  if (music_.empty()) return false;
  music_.clear();
  platform::StopTune();
  return true;
}

void SoundBoard::SetMusic(const std::string& file) {
  if (file.empty() || !PlayMusic(file)) StopMusic();
}

std::vector<std::int64_t> SoundBoard::EffectsLeft(std::int64_t nowMs) const {
  std::vector<std::int64_t> left;
  for (std::int64_t end : effectEnds_) {
    if (end > nowMs) left.push_back(end - nowMs);
  }
  return left;
}

void SoundBoard::HoldEffects(const std::vector<std::int64_t>& leftMs, std::int64_t nowMs) {
  effectEnds_.clear();
  for (std::int64_t left : leftMs) effectEnds_.push_back(nowMs + left);
}

void SoundBoard::ToggleMute() {
  muted_ = !muted_;
  Open();
  platform::SetMuted(muted_);
}
