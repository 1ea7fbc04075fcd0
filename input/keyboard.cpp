// The keyboard handler and its installation on the platform's byte stream.
#include "input/keyboard.h"

#include "platform/platform.h"

// Each byte from the platform is recorded twice: as a held flag in KeyState, which the waiting and
// press checks read, and in a ring that TakeKeyByte empties. The two are cleared separately:
// InstallKeyboard resets only the flags, ClearKeyBytes only the ring.
std::array<std::uint8_t, kKeyCount> KeyState{};

namespace {

// The key bytes not yet taken, oldest first, from `first` round the ring.
struct KeyByteRing {
  std::array<std::uint8_t, kKeyByteQueue> bytes{};
  int first = 0;
  int count = 0;
} received;

}  // namespace

void KeyboardHandler(std::uint8_t byte) {
  constexpr std::uint8_t kReleaseBit = 0x80;
  KeyState[byte & 0x7F] = (byte & kReleaseBit) ? 0 : 1;
  // A full ring gives up its oldest byte first, so count never passes 64. With first at 63 it
  // wraps to 0, and the new byte lands in the freed slot, (0 + 63) % 64 = 63.
  if (received.count == kKeyByteQueue) {
    received.first = (received.first + 1) % kKeyByteQueue;
    --received.count;
  }
  received.bytes[(received.first + received.count) % kKeyByteQueue] = byte;
  ++received.count;
}

bool TakeKeyByte(std::uint8_t& byte) {
  if (received.count == 0) return false;
  byte = received.bytes[received.first];
  received.first = (received.first + 1) % kKeyByteQueue;
  --received.count;
  return true;
}

void ClearKeyBytes() { received = KeyByteRing(); }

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
  held = down;
  return pressed;
}
