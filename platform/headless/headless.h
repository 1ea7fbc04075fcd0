// Control of the headless backend: a virtual clock, key bytes scheduled in
// advance (or a recorded session played back, platform/session), an end
// time, and the frames that were presented. Runs are exactly repeatable. Virtual time starts at 0
// at Reset; a refresh falls every 1000/70 ms, timer ticks at the requested rate, and each
// PumpEvents advances the clock by 1 ms.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::headless {

// A frame as it appeared on the display: its pixels and the palette then.
struct Picture {
  std::array<std::uint8_t, kFrameBytes> pixels{};
  std::array<std::uint8_t, kPaletteBytes> palette{};
};

// One request to the sound service, at a virtual millisecond: the word
// "effect", "music" or "stop" with the file, or "mute" or "unmute" alone.
struct SoundEvent {
  std::int64_t ms;
  std::string word;
  std::string file;
};

// Starts afresh: time 0, nothing scheduled, no frames, display closed, no
// session recorded or played, no sounds logged.
void Reset();
// Times given here are 0 to kMaxRunMs.
// Delivers the keyboard byte when virtual time reaches the millisecond.
void ScheduleKeyByte(std::int64_t ms, std::uint8_t byte);
// Runs the call when virtual time reaches the millisecond, before the key
// bytes and ticks that fall due then (calls of one time in the order given).
void ScheduleCall(std::int64_t ms, std::function<void()> call);
// At that millisecond the run ends as if the window were closed.
void SetEndTime(std::int64_t ms);
// Keeps a copy of the picture on screen at that millisecond (the last frame
// presented at or before it, in the palette then in force).
void ScheduleSnapshot(std::int64_t ms);

// Virtual time in whole milliseconds.
std::int64_t NowMs();
// Number of frames presented since Reset.
int FramesPresented();
// True while the display is open.
bool DisplayOpen();
// The picture on screen now.
const Picture& Screen();
// The game's name as the engine last set it (SetTitle); empty before.
const std::string& Title();
// The snapshots taken, in the order they were scheduled.
std::vector<Picture> Snapshots();
// The sound requests since Reset, in the order they came.
const std::vector<SoundEvent>& SoundLog();
// Forgets the sound requests; part of Reset.
void ClearSoundLog();
// A 64-bit FNV-1a hash of a picture's pixels and palette.
std::uint64_t HashPicture(const Picture& picture);

}  // namespace platform::headless
