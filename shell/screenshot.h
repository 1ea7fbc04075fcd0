// Screenshots on F12: the key's press is caught in the keyboard's byte
// stream, so a tap between two frames counts, and the frame loop then
// writes the frame on screen as SHOT0001.PNG, SHOT0002.PNG... in the folder
// the engine writes into (common/datafolder.h); inside a conversation,
// whose windows the frame loop does not draw, the frame the display shows
// is written at once. Replays see the same bytes and write the same
// pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/game.h"
#include "video/screen.h"

// Feeds the keyboard's bytes to KeyboardHandler through a watch for the
// screenshot key, kept in the key's state given, with no press pending.
// Start-up calls it after InstallKeyboard; the state outlives the watch.
void WatchScreenshotKey(ScreenshotKey& key);
// True once for each press of the screenshot key since the last call; a
// held key's repeats are no new presses.
bool TakeScreenshotPress(ScreenshotKey& key);
// While one lives, each press writes the frame the display shows at once
// (platform::GetFrame), keeping its note for TakeScreenshotNote, instead of
// waiting for the frame loop. A running conversation holds one.
class ScreenshotsAtOnce {
 public:
  explicit ScreenshotsAtOnce(ScreenshotKey& key);
  ~ScreenshotsAtOnce();
  ScreenshotsAtOnce(const ScreenshotsAtOnce&) = delete;
  ScreenshotsAtOnce& operator=(const ScreenshotsAtOnce&) = delete;

 private:
  ScreenshotKey& key_;
  bool outer_;  // whether presses were taken at once before
};
// The note of the last picture taken at once, once; none when none.
std::optional<ScreenshotNote> TakeScreenshotNote(ScreenshotKey& key);
// The first name of SHOT0001.PNG to SHOT9999.PNG that no file in the
// folder the engine writes into has; empty when all are taken.
std::string NextScreenshotName();
// Writes the frame through the palette shown (platform::GetPalette) as a
// 320x200 indexed PNG under the next free name. Returns the note for the
// message window: the name written, or why nothing was.
ScreenshotNote SaveScreenshot(const Frame& frame);
