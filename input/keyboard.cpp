// The keyboard handler and its installation on the platform's byte stream.
#include "input/keyboard.h"

#include "platform/platform.h"

// Keeps one down flag per key, written by the handler and polled by the game through Pressed and
// WaitUntilReleased.
std::array<std::uint8_t, kKeyCount> KeyState{};

void KeyboardHandler(std::uint8_t byte) {
  constexpr std::uint8_t kReleaseBit = 0x80;
  // Byte 0x9E clears key 0x1E, and 0x1E sets it.
  KeyState[byte & 0x7F] = (byte & kReleaseBit) ? 0 : 1;
}

void InstallKeyboard() {
  KeyState.fill(0);
  platform::SetKeyHandler(KeyboardHandler);
}

void RemoveKeyboard() { platform::SetKeyHandler(nullptr); }

void WaitUntilReleased(std::uint8_t key) {
  while (KeyState[key]) platform::PumpEvents();
}

bool Pressed(std::uint8_t key, bool& held) {
  bool down = KeyState[key] != 0;
  bool pressed = down && !held;
  // Updated on every call, so a held key reports one press until it is released.
  held = down;
  return pressed;
}
