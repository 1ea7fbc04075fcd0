// The screenshot key's watch and the picture files.
#include "shell/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/fatal.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "video/pngio.h"

namespace {

constexpr int kLastNumber = 9999;

bool pressed = false;                // a press not yet taken by the frame loop
bool atOnce = false;                 // presses are taken as they come (ScreenshotsAtOnce)
std::optional<ScreenshotNote> note;  // of the last picture taken so, not yet taken

Frame ShownFrame() {
  Frame frame;
  platform::GetFrame(frame.data());
  return frame;
}

// A press is the key's make code while the key is up; the repeats of a
// held key are make codes too.
void WatchedKeyboardHandler(std::uint8_t byte) {
  bool wasHeld = KeyState[kKeyF12] != 0;
  KeyboardHandler(byte);
  if (wasHeld || !KeyState[kKeyF12]) return;
  if (atOnce) {
    note = SaveScreenshot(ShownFrame());
  } else {
    pressed = true;
  }
}

}  // namespace

void WatchScreenshotKey() {
  pressed = false;
  atOnce = false;
  note.reset();
  platform::SetKeyHandler(WatchedKeyboardHandler);
}

ScreenshotsAtOnce::ScreenshotsAtOnce() : outer_(atOnce) { atOnce = true; }

ScreenshotsAtOnce::~ScreenshotsAtOnce() { atOnce = outer_; }

std::optional<ScreenshotNote> TakeScreenshotNote() { return std::exchange(note, std::nullopt); }

bool TakeScreenshotPress() {
  bool was = pressed;
  pressed = false;
  return was;
}

std::string NextScreenshotName() {
  for (int number = 1; number <= kLastNumber; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "SHOT%04d.PNG", number);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
  }
  return {};
}

// A picture that cannot be written is a note, not the end of the game.
ScreenshotNote SaveScreenshot(const Frame& frame) {
  std::string name = NextScreenshotName();
  if (name.empty()) return {Word::ScreenshotNamesTaken, {}};
  std::uint8_t palette[platform::kPaletteBytes];
  platform::GetPalette(palette);
  try {
    WriteGamePng(name, kScreenWidth, kScreenHeight,
                 std::vector<std::uint8_t>(frame.begin(), frame.end()), palette);
  } catch (const FatalError&) {
    return {Word::ScreenshotNotWritten, name};
  }
  return {Word::ScreenshotTaken, name};
}
