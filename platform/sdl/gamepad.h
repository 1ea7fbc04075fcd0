// Gamepads as keys: the buttons and the left stick of SDL's game
// controllers turned into the key bytes the engine's keyboard handler
// reads. Each button is the game's key that the player's controls give it
// (platform/keys/controls.h: by default the d-pad the arrow keys, the
// south button Ctrl, the west button Space, the east button Enter, the
// right shoulder button Tab, Start Escape); the stick is the arrow keys. A
// button that is Escape goes down only once it has been held for
// kStartHoldMs, so that a bumped Start does not end the game. A key stays
// down while any pad holds it.
#pragma once

#include <SDL.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/keys/controls.h"

namespace platform {

constexpr Uint32 kStartHoldMs = 1000;  // how long a button is held before it is Escape

class GamepadKeys {
 public:
  // Buttons act as the controls say from now on (the defaults before).
  void Use(const Controls& controls);
  // Bytes for a button of pad going down or up at time ms.
  std::vector<std::uint8_t> Button(SDL_JoystickID pad, Uint8 button, bool down, Uint32 ms);
  // Bytes for an axis of pad moving to value (the left stick, the triggers).
  std::vector<std::uint8_t> Axis(SDL_JoystickID pad, Uint8 axis, Sint16 value, Uint32 ms);
  // Bytes due by time ms: Escape for a button held long enough.
  std::vector<std::uint8_t> Tick(Uint32 ms);
  // Bytes that release whatever the pad held, when it goes away.
  std::vector<std::uint8_t> Removed(SDL_JoystickID pad);

 private:
  // What a pad can hold down: its buttons, then the stick's four ways.
  enum Stick { kStickUp = kPadButtons, kStickDown, kStickLeft, kStickRight, kInputs };
  struct Pad {
    SDL_JoystickID id = -1;
    std::bitset<kInputs> held;
    std::bitset<kPadButtons> waiting;         // down, to be Escape once held long enough
    std::array<Uint32, kPadButtons> since{};  // when each button went down
  };
  std::uint16_t CodeOf(int input) const;
  Pad& PadOf(SDL_JoystickID id);
  bool CodeHeld(std::uint16_t code) const;
  void Set(Pad& pad, int input, bool held, std::vector<std::uint8_t>& bytes);
  void Press(Pad& pad, PadButton button, bool down, Uint32 ms, std::vector<std::uint8_t>& bytes);

  Controls controls_;
  std::vector<Pad> pads_;
};

}  // namespace platform
