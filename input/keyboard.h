// Keyboard state: one held/released flag per set-1 scan code, kept by the
// engine's own handler of the bytes the keyboard controller delivers.
#pragma once

#include <array>
#include <cstdint>

constexpr int kKeyCount = 128;

// Scan codes the engine reads.
enum ScanCode : std::uint8_t {
  kKeyEscape = 1,
  kKeyTab = 15,  // held, the game runs four times as fast
  kKeyEnter = 28,
  kKeyCtrl = 29,
  kKeyM = 0x32,  // mutes and unmutes all sound
  kKeySpace = 57,
  kKeyF5 = 0x3F,   // saves the game
  kKeyF9 = 0x43,   // loads it
  kKeyF12 = 0x58,  // writes a screenshot
  kKeyUp = 72,
  kKeyLeft = 75,
  kKeyRight = 77,
  kKeyDown = 80,
};

// True (1) while the key with that scan code is held. Written only by
// KeyboardHandler and InstallKeyboard; everyone else reads it. The handler
// runs inside the platform's event pump on the main thread, so every wait
// loop that pumps sees fresh values.
extern std::array<std::uint8_t, kKeyCount> KeyState;

// Handles one byte from the keyboard: a byte below 128 presses the key of
// that code, any other byte releases the key (byte AND 0x7F). Prefix bytes
// are not special: 0xE0 releases key 96, which nothing reads.
void KeyboardHandler(std::uint8_t byte);

// The most key bytes kept for TakeKeyByte; older ones are dropped.
constexpr int kKeyByteQueue = 64;

// Takes the oldest key byte the handler received since the last
// ClearKeyBytes (make and break codes as they came), for typing, where a
// key pressed and let go between two frames still counts. False when none.
bool TakeKeyByte(std::uint8_t& byte);
// Forgets the key bytes received so far.
void ClearKeyBytes();

// Clears every flag and starts feeding keyboard bytes to KeyboardHandler.
void InstallKeyboard();
// Stops feeding bytes; the flags keep their last values.
void RemoveKeyboard();

// Waits, pumping the platform's events, until the key is not held. A
// request to quit while waiting unwinds from the pump as everywhere.
void WaitUntilReleased(std::uint8_t key);
// True when the key is held now but was not at the last call with this
// flag (a frame loop's check for a press); the flag keeps whether it is.
bool Pressed(std::uint8_t key, bool& held);
