// Gamepad buttons and stick as key bytes.
#include "platform/sdl/gamepad.h"

#include <algorithm>
#include <optional>

namespace platform {
namespace {

constexpr Sint16 kStickPush = 16384;  // half way out counts as a push, and so for a trigger

// SDL's buttons by where they sit (SDL names them after an Xbox pad's
// labels, which sit so on every pad when button labels are not asked for).
std::optional<PadButton> PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
    default: return std::nullopt;
  }
}

}  // namespace

void GamepadKeys::Use(const Controls& controls) { controls_ = controls; }

std::uint16_t GamepadKeys::CodeOf(int input) const {
  switch (input) {
    case kStickUp: return GameKeySet1Code(GameKey::Up);
    case kStickDown: return GameKeySet1Code(GameKey::Down);
    case kStickLeft: return GameKeySet1Code(GameKey::Left);
    case kStickRight: return GameKeySet1Code(GameKey::Right);
    default: return controls_.ButtonCode(static_cast<PadButton>(input));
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

bool GamepadKeys::CodeHeld(std::uint16_t code) const {
  for (const Pad& pad : pads_)
    for (int i = 0; i < kInputs; ++i)
      if (pad.held[i] && CodeOf(i) == code) return true;
  return false;
}

// The key goes down with the first input that holds it and up with the last.
void GamepadKeys::Set(Pad& pad, int input, bool held, std::vector<std::uint8_t>& bytes) {
  std::uint16_t code = CodeOf(input);
  if (pad.held[input] == held || code == 0) return;
  bool before = CodeHeld(code);
  pad.held[input] = held;
  if (CodeHeld(code) != before) AppendSet1Bytes(code, !held, bytes);
}

// A button that is Escape waits to be held long enough (Tick); up, it
// stops waiting.
void GamepadKeys::Press(Pad& pad, PadButton button, bool down, Uint32 ms,
                        std::vector<std::uint8_t>& bytes) {
  int input = static_cast<int>(button);
  if (down && CodeOf(input) == GameKeySet1Code(GameKey::Escape)) {
    if (!pad.waiting[input] && !pad.held[input]) pad.since[input] = ms;
    pad.waiting[input] = !pad.held[input];
    return;
  }
  pad.waiting[input] = false;
  Set(pad, input, down, bytes);
}

std::vector<std::uint8_t> GamepadKeys::Button(SDL_JoystickID id, Uint8 button, bool down,
                                              Uint32 ms) {
  std::vector<std::uint8_t> bytes;
  if (std::optional<PadButton> at = PadButtonOf(button)) Press(PadOf(id), *at, down, ms, bytes);
  return bytes;
}

// The stick pushes one arrow of each pair at most; a move across the
// middle releases one, then presses the other. A trigger pulled half way
// is its button down.
std::vector<std::uint8_t> GamepadKeys::Axis(SDL_JoystickID id, Uint8 axis, Sint16 value,
                                            Uint32 ms) {
  std::vector<std::uint8_t> bytes;
  Pad& pad = PadOf(id);
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    PadButton trigger =
        axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? PadButton::LeftTrigger : PadButton::RightTrigger;
    bool pulled = value >= kStickPush;
    if (pulled != (pad.held[static_cast<int>(trigger)] || pad.waiting[static_cast<int>(trigger)]))
      Press(pad, trigger, pulled, ms, bytes);
    return bytes;
  }
  bool across = axis == SDL_CONTROLLER_AXIS_LEFTX;
  if (!across && axis != SDL_CONTROLLER_AXIS_LEFTY) return bytes;
  int low = across ? kStickLeft : kStickUp, high = across ? kStickRight : kStickDown;
  bool toLow = value <= -kStickPush, toHigh = value >= kStickPush;
  if (!toLow) Set(pad, low, false, bytes);  // releases first: never both at once
  if (!toHigh) Set(pad, high, false, bytes);
  if (toLow || toHigh) Set(pad, toLow ? low : high, true, bytes);
  return bytes;
}

std::vector<std::uint8_t> GamepadKeys::Tick(Uint32 ms) {
  std::vector<std::uint8_t> bytes;
  for (Pad& pad : pads_) {
    for (int i = 0; i < kPadButtons; ++i) {
      if (pad.waiting[i] && ms - pad.since[i] >= kStartHoldMs) {
        pad.waiting[i] = false;
        Set(pad, i, true, bytes);
      }
    }
  }
  return bytes;
}

std::vector<std::uint8_t> GamepadKeys::Removed(SDL_JoystickID id) {
  std::vector<std::uint8_t> bytes;
  Pad& pad = PadOf(id);
  for (int i = 0; i < kInputs; ++i) Set(pad, i, false, bytes);
  pads_.erase(pads_.begin() + (&pad - pads_.data()));
  return bytes;
}

}  // namespace platform
