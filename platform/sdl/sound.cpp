// The window backend's sound service through SDL2_mixer: effects on mixer
// channels, the tune as the mixer's music, both mixed in SDL's audio
// thread. Each effect file is loaded once and kept until the device closes.
// A device that cannot be opened leaves the game silent, its reason given
// once.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms a buffer
// More channels than the engine's eight voices, so that an effect the
// engine counts as ended but the device still mixes never takes a voice.
constexpr int kMixChannels = 16;

struct SoundState {
  bool open = false;
  bool refused = false;  // the device could not be had: silent for the run
  bool muted = false;
  std::map<std::string, Mix_Chunk*, std::less<>> effects;
  Mix_Music* tune = nullptr;
};

SoundState sound;

void ApplyVolume() {
  Mix_Volume(-1, sound.muted ? 0 : MIX_MAX_VOLUME);
  Mix_VolumeMusic(sound.muted ? 0 : MIX_MAX_VOLUME);
}

bool OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kSampleRate, AUDIO_S16LSB, kChannels, kBufferFrames) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

Mix_Chunk* Effect(std::string_view file) {
  auto found = sound.effects.find(file);
  if (found != sound.effects.end()) return found->second;
  Mix_Chunk* chunk = Mix_LoadWAV(std::string(file).c_str());
  sound.effects.emplace(std::string(file), chunk);
  return chunk;
}

void FreeTune() {
  if (!sound.tune) return;
  Mix_HaltMusic();
  Mix_FreeMusic(sound.tune);
  sound.tune = nullptr;
}

}  // namespace

std::string OpenSound() {
  if (sound.open || sound.refused) return "";
  if (!OpenDevice()) {
    sound.refused = true;
    return SDL_GetError();
  }
  Mix_AllocateChannels(kMixChannels);
  sound.open = true;
  ApplyVolume();
  return "";
}

void CloseSound() {
  if (!sound.open) return;
  FreeTune();
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : sound.effects) Mix_FreeChunk(chunk);
  sound.effects.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sound.open = false;
}

void PlayEffect(std::string_view file) {
  if (!sound.open) return;
  if (Mix_Chunk* chunk = Effect(file)) Mix_PlayChannel(-1, chunk, 0);
}

void StartTune(std::string_view file) {
  if (!sound.open) return;
  FreeTune();
  sound.tune = Mix_LoadMUS(std::string(file).c_str());
  if (sound.tune) Mix_PlayMusic(sound.tune, -1);
}

void StopTune() {
  if (sound.open) FreeTune();
}

void SetMuted(bool muted) {
  sound.muted = muted;
  if (sound.open) ApplyVolume();
}

}  // namespace platform
