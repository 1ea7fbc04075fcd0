// The keys by their names and codes, one table for every backend and for a
// player's controls file: the keyboard's keys named as the browser's
// KeyboardEvent.code names them, with their USB usages (the numbers that
// SDL's scan codes are) and the bytes a PC keyboard controller delivers for
// them (set 1); the keys the game reads, by the names a controls file gives
// them; and a gamepad's buttons by where they sit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Bit of a set-1 code: the key's bytes start with the prefix 0xE0 (the
// grey keys, right Ctrl and right Alt). Code 0 is no key at all.
constexpr std::uint16_t kGreyKey = 0x100;

// A key of the keyboard: its KeyboardEvent.code name, its USB usage on the
// keyboard page, and its set-1 make code.
struct KeyboardKey {
  std::string_view code;
  std::uint16_t usage;
  std::uint16_t set1;
};

// Every key of the engine's keyboard.
std::span<const KeyboardKey> KeyboardKeys();
// The key of that KeyboardEvent.code name, whatever the case of its letters
// ("KeyW", "keyw"); nullptr for a name that is no key of the keyboard.
const KeyboardKey* KeyboardKeyNamed(std::string_view code);

// The keys the game reads, as a controls file names them.
enum class GameKey : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  Ctrl,
  Space,
  Enter,
  Escape,
  F5,
  F9,
  F12,
  M,
  Tab
};
constexpr int kGameKeys = static_cast<int>(GameKey::Tab) + 1;

// The name of the game's key ("Up", "Ctrl", "Tab").
std::string_view GameKeyName(GameKey key);
// The set-1 code the game's key arrives with: that of the keyboard key it
// is on a PC (the arrows, left Ctrl, Enter beside the letters...).
std::uint16_t GameKeySet1Code(GameKey key);
// The game's key of that name, whatever the case of its letters.
std::optional<GameKey> GameKeyNamed(std::string_view name);

// The buttons of a gamepad, named by where they sit on the pad whatever
// their labels: the four face buttons by the compass (South is A on most
// pads), the sticks' own buttons (a stick pressed in), the shoulder
// buttons and triggers, the d-pad.
enum class PadButton : std::uint8_t {
  South,
  East,
  West,
  North,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  LeftTrigger,
  RightTrigger,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
};
constexpr int kPadButtons = static_cast<int>(PadButton::DPadRight) + 1;

// The button's name in a controls file, after "Pad " ("West").
std::string_view PadButtonName(PadButton button);
// The button of that name, whatever the case of its letters.
std::optional<PadButton> PadButtonNamed(std::string_view name);

// Appends the bytes of the key with that set-1 code going down (make
// code) or up (break code, bit 7 set), with 0xE0 first for a grey key;
// nothing for code 0.
void AppendSet1Bytes(std::uint16_t set1, bool released, std::vector<std::uint8_t>& bytes);

}  // namespace platform
