// Gamepads as keys: the buttons and the left stick of SDL's game
// controllers turned into the key bytes the engine's keyboard handler
// reads. The d-pad and the stick are the arrow keys, the south button
// Ctrl, the west button Space, the east button Enter, and Start is Escape
// once it has been held for kStartHoldMs, so that a bumped Start does not
// end the game. A key stays down while any pad holds it.
#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <vector>

namespace platform {

constexpr Uint32 kStartHoldMs = 1000;  // how long Start is held before it is Escape

class GamepadKeys {
 public:
  // Bytes for a button of pad going down or up at time ms.
  std::vector<std::uint8_t> Button(SDL_JoystickID pad, Uint8 button, bool down, Uint32 ms);
  // Bytes for an axis of pad moving to value.
  std::vector<std::uint8_t> Axis(SDL_JoystickID pad, Uint8 axis, Sint16 value);
  // Bytes due by time ms: Escape for a Start held long enough.
  std::vector<std::uint8_t> Tick(Uint32 ms);
  // Bytes that release whatever the pad held, when it goes away.
  std::vector<std::uint8_t> Removed(SDL_JoystickID pad);

 private:
  // What a pad can hold down; each stands for one key.
  enum Input {
    kPadUp,
    kPadDown,
    kPadLeft,
    kPadRight,
    kStickUp,
    kStickDown,
    kStickLeft,
    kStickRight,
    kSouth,
    kWest,
    kEast,
    kStart,
    kInputs
  };
  struct Pad {
    SDL_JoystickID id = -1;
    std::bitset<kInputs> held;
    bool startDown = false;  // Start is down, held or not yet
    Uint32 startSince = 0;   // when it went down
  };
  static SDL_Scancode KeyOf(Input input);
  Pad& PadOf(SDL_JoystickID id);
  bool KeyHeld(SDL_Scancode key) const;
  void Set(Pad& pad, Input input, bool held, std::vector<std::uint8_t>& bytes);

  std::vector<Pad> pads_;
};

}  // namespace platform
