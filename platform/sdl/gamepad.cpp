// Gamepad buttons and stick as key bytes.
#include "platform/sdl/gamepad.h"

#include <algorithm>

#include "platform/sdl/keycodes.h"

namespace platform {
namespace {

// Merges the inputs of all pads into one stream of key presses and releases. Button, Axis, Tick
// and Removed find the pad's record in pads_ and change its held bits through Set, which appends
// bytes only when the key's state over all pads changes. Start takes two steps: Button notes when
// it went down, and a later Tick presses Escape, so Tick has to be called repeatedly.
constexpr Sint16 kStickPush = 16384;  // half way out counts as a push

}  // namespace

SDL_Scancode GamepadKeys::KeyOf(Input input) {
  switch (input) {
    case kPadUp:
    case kStickUp: return SDL_SCANCODE_UP;
    case kPadDown:
    case kStickDown: return SDL_SCANCODE_DOWN;
    case kPadLeft:
    case kStickLeft: return SDL_SCANCODE_LEFT;
    case kPadRight:
    case kStickRight: return SDL_SCANCODE_RIGHT;
    case kSouth: return SDL_SCANCODE_LCTRL;
    case kWest: return SDL_SCANCODE_SPACE;
    case kEast: return SDL_SCANCODE_RETURN;
    // Of the real inputs only kStart gets here.
    default: return SDL_SCANCODE_ESCAPE;
  }
}

// Adds a record the first time an id is seen. The reference points into pads_, so a later call
// that adds a pad can invalidate it.
GamepadKeys::Pad& GamepadKeys::PadOf(SDL_JoystickID id) {
  auto found = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (found != pads_.end()) return *found;
  pads_.push_back(Pad{});
  pads_.back().id = id;
  return pads_.back();
}

// Searches every input of every pad, because several inputs stand for the same key.
bool GamepadKeys::KeyHeld(SDL_Scancode key) const {
  for (const Pad& pad : pads_)
    for (int i = 0; i < kInputs; ++i)
      if (pad.held[i] && KeyOf(static_cast<Input>(i)) == key) return true;
  return false;
}

// The key goes down with the first input that holds it and up with the last.
void GamepadKeys::Set(Pad& pad, Input input, bool held, std::vector<std::uint8_t>& bytes) {
  // Repeated reports end here, which lets Axis and Tick call Set freely.
  if (pad.held[input] == held) return;
  SDL_Scancode key = KeyOf(input);
  // Read before the bit changes. With the d-pad and the stick both up, releasing one leaves the
  // key held before and after, so nothing is appended.
  bool before = KeyHeld(key);
  pad.held[input] = held;
  if (KeyHeld(key) != before) AppendKeyBytes(key, !held, bytes);
}

std::vector<std::uint8_t> GamepadKeys::Button(SDL_JoystickID id, Uint8 button, bool down,
                                              Uint32 ms) {
  std::vector<std::uint8_t> bytes;
  Pad& pad = PadOf(id);
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: Set(pad, kPadUp, down, bytes); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Set(pad, kPadDown, down, bytes); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Set(pad, kPadLeft, down, bytes); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Set(pad, kPadRight, down, bytes); break;
    case SDL_CONTROLLER_BUTTON_A: Set(pad, kSouth, down, bytes); break;
    case SDL_CONTROLLER_BUTTON_X: Set(pad, kWest, down, bytes); break;
    case SDL_CONTROLLER_BUTTON_B: Set(pad, kEast, down, bytes); break;
    case SDL_CONTROLLER_BUTTON_START:
      pad.startDown = down;
      pad.startSince = ms;
      // A Start let go too early never set its bit, so this appends nothing; after a full hold it
      // releases Escape.
      if (!down) Set(pad, kStart, false, bytes);
      break;
    default: break;
  }
  return bytes;
}

// The stick pushes one arrow of each pair at most; a move across the
// middle releases one, then presses the other.
std::vector<std::uint8_t> GamepadKeys::Axis(SDL_JoystickID id, Uint8 axis, Sint16 value) {
  std::vector<std::uint8_t> bytes;
  Pad& pad = PadOf(id);
  bool across = axis == SDL_CONTROLLER_AXIS_LEFTX;
  if (!across && axis != SDL_CONTROLLER_AXIS_LEFTY) return bytes;
  Input low = across ? kStickLeft : kStickUp, high = across ? kStickRight : kStickDown;
  bool toLow = value <= -kStickPush, toHigh = value >= kStickPush;
  if (!toLow) Set(pad, low, false, bytes);  // releases first: never both at once
  if (!toHigh) Set(pad, high, false, bytes);
  // On the x axis, going from 20000 to -20000 releases Right above and presses Left here.
  if (toLow || toHigh) Set(pad, toLow ? low : high, true, bytes);
  return bytes;
}

std::vector<std::uint8_t> GamepadKeys::Tick(Uint32 ms) {
  std::vector<std::uint8_t> bytes;
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x300 is 1024 ms.
  for (Pad& pad : pads_)
    if (pad.startDown && ms - pad.startSince >= kStartHoldMs) Set(pad, kStart, true, bytes);
  return bytes;
}

std::vector<std::uint8_t> GamepadKeys::Removed(SDL_JoystickID id) {
  std::vector<std::uint8_t> bytes;
  Pad& pad = PadOf(id);
  // Released while the record is still in pads_, so that Set can compare; a key another pad holds
  // stays down.
  for (int i = 0; i < kInputs; ++i) Set(pad, static_cast<Input>(i), false, bytes);
  // The record's index comes from its address, as pads_ is contiguous. Erasing it also forgets a
  // Start still waiting to become Escape.
  pads_.erase(pads_.begin() + (&pad - pads_.data()));
  return bytes;
}

}  // namespace platform
