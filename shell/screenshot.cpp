// The screenshot key's watch and the picture files.
#include "shell/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/datafolder.h"
#include "common/fatal.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "video/pngio.h"

namespace {

constexpr int kLastNumber = 9999;

Frame ShownFrame() {
  Frame frame;
  platform::GetFrame(frame.data());
  return frame;
}

// A press is the key's make code while the key is up; the repeats of a
// held key are make codes too.
void WatchedKeyboardHandler(ScreenshotKey& key, std::uint8_t byte) {
  bool wasHeld = KeyState[kKeyF12] != 0;
  KeyboardHandler(byte);
  if (wasHeld || !KeyState[kKeyF12]) return;
  if (key.atOnce) {
    key.note = SaveScreenshot(ShownFrame());
  } else {
    key.pressed = true;
  }
}

}  // namespace

void WatchScreenshotKey(ScreenshotKey& key) {
  key = ScreenshotKey();
  platform::SetKeyHandler([&key](std::uint8_t byte) { WatchedKeyboardHandler(key, byte); });
}

ScreenshotsAtOnce::ScreenshotsAtOnce(ScreenshotKey& key) : key_(key), outer_(key.atOnce) {
  key_.atOnce = true;
}

ScreenshotsAtOnce::~ScreenshotsAtOnce() { key_.atOnce = outer_; }

std::optional<ScreenshotNote> TakeScreenshotNote(ScreenshotKey& key) {
  return std::exchange(key.note, std::nullopt);
}

bool TakeScreenshotPress(ScreenshotKey& key) { return std::exchange(key.pressed, false); }

std::string NextScreenshotName() {
  for (int number = 1; number <= kLastNumber; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "SHOT%04d.PNG", number);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(WrittenFile(name), error)))
      return name;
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
    WriteGamePng(WrittenFile(name), kScreenWidth, kScreenHeight,
                 std::vector<std::uint8_t>(frame.begin(), frame.end()), palette);
  } catch (const FatalError&) {
    return {Word::ScreenshotNotWritten, name};
  }
  return {Word::ScreenshotTaken, name};
}
