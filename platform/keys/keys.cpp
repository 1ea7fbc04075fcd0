// The table of the keyboard's keys, the game's keys and the pad's buttons.
#include "platform/keys/keys.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// Three constant tables tie names to codes: keyboard keys, game keys and pad buttons. The game
// keys' codes are looked up in the keyboard table while compiling, so a game key and the PC key it
// stands for cannot drift apart. Searches by name ignore the case of letters and hand back a table
// entry or an enum value, while searches by enum value index a table directly. The resulting set-1
// code becomes bytes only in AppendSet1Bytes. Nothing here changes at run time except the caller's
// byte vector.
constexpr std::uint8_t kPrefixGrey = 0xE0;
// Free to mark a release because every make code in the table below lies under 0x80; the highest
// is 0x58.
constexpr std::uint8_t kBreakBit = 0x80;
// The flag bit 0x100, not the byte 0xE0, so that a grey key's row stays one number: E0 | 0x48 is
// 0x148 for ArrowUp.
constexpr std::uint16_t E0 = kGreyKey;

// KeyboardEvent.code, USB usage, set-1 code.
constexpr KeyboardKey kKeyboard[] = {
    {"KeyA", 0x04, 0x1E},
    {"KeyB", 0x05, 0x30},
    {"KeyC", 0x06, 0x2E},
    {"KeyD", 0x07, 0x20},
    {"KeyE", 0x08, 0x12},
    {"KeyF", 0x09, 0x21},
    {"KeyG", 0x0A, 0x22},
    {"KeyH", 0x0B, 0x23},
    {"KeyI", 0x0C, 0x17},
    {"KeyJ", 0x0D, 0x24},
    {"KeyK", 0x0E, 0x25},
    {"KeyL", 0x0F, 0x26},
    {"KeyM", 0x10, 0x32},
    {"KeyN", 0x11, 0x31},
    {"KeyO", 0x12, 0x18},
    {"KeyP", 0x13, 0x19},
    {"KeyQ", 0x14, 0x10},
    {"KeyR", 0x15, 0x13},
    {"KeyS", 0x16, 0x1F},
    {"KeyT", 0x17, 0x14},
    {"KeyU", 0x18, 0x16},
    {"KeyV", 0x19, 0x2F},
    {"KeyW", 0x1A, 0x11},
    {"KeyX", 0x1B, 0x2D},
    {"KeyY", 0x1C, 0x15},
    {"KeyZ", 0x1D, 0x2C},
    {"Digit1", 0x1E, 0x02},
    {"Digit2", 0x1F, 0x03},
    {"Digit3", 0x20, 0x04},
    {"Digit4", 0x21, 0x05},
    {"Digit5", 0x22, 0x06},
    {"Digit6", 0x23, 0x07},
    {"Digit7", 0x24, 0x08},
    {"Digit8", 0x25, 0x09},
    {"Digit9", 0x26, 0x0A},
    {"Digit0", 0x27, 0x0B},
    {"Enter", 0x28, 0x1C},
    {"Escape", 0x29, 0x01},
    {"Backspace", 0x2A, 0x0E},
    {"Tab", 0x2B, 0x0F},
    {"Space", 0x2C, 0x39},
    {"Minus", 0x2D, 0x0C},
    {"Equal", 0x2E, 0x0D},
    {"BracketLeft", 0x2F, 0x1A},
    {"BracketRight", 0x30, 0x1B},
    {"Backslash", 0x31, 0x2B},
    {"Semicolon", 0x33, 0x27},
    {"Quote", 0x34, 0x28},
    {"Backquote", 0x35, 0x29},
    {"Comma", 0x36, 0x33},
    {"Period", 0x37, 0x34},
    {"Slash", 0x38, 0x35},
    {"CapsLock", 0x39, 0x3A},
    {"F1", 0x3A, 0x3B},
    {"F2", 0x3B, 0x3C},
    {"F3", 0x3C, 0x3D},
    {"F4", 0x3D, 0x3E},
    {"F5", 0x3E, 0x3F},
    {"F6", 0x3F, 0x40},
    {"F7", 0x40, 0x41},
    {"F8", 0x41, 0x42},
    {"F9", 0x42, 0x43},
    {"F10", 0x43, 0x44},
    {"F11", 0x44, 0x57},
    {"F12", 0x45, 0x58},
    {"Insert", 0x49, E0 | 0x52},
    {"Home", 0x4A, E0 | 0x47},
    {"PageUp", 0x4B, E0 | 0x49},
    {"Delete", 0x4C, E0 | 0x53},
    {"End", 0x4D, E0 | 0x4F},
    {"PageDown", 0x4E, E0 | 0x51},
    {"ArrowRight", 0x4F, E0 | 0x4D},
    {"ArrowLeft", 0x50, E0 | 0x4B},
    {"ArrowDown", 0x51, E0 | 0x50},
    {"ArrowUp", 0x52, E0 | 0x48},
    {"NumpadDivide", 0x54, E0 | 0x35},
    {"NumpadMultiply", 0x55, 0x37},
    {"NumpadSubtract", 0x56, 0x4A},
    {"NumpadAdd", 0x57, 0x4E},
    {"NumpadEnter", 0x58, E0 | 0x1C},
    {"Numpad1", 0x59, 0x4F},
    {"Numpad2", 0x5A, 0x50},
    {"Numpad3", 0x5B, 0x51},
    {"Numpad4", 0x5C, 0x4B},
    {"Numpad5", 0x5D, 0x4C},
    {"Numpad6", 0x5E, 0x4D},
    {"Numpad7", 0x5F, 0x47},
    {"Numpad8", 0x60, 0x48},
    {"Numpad9", 0x61, 0x49},
    {"Numpad0", 0x62, 0x52},
    {"NumpadDecimal", 0x63, 0x53},
    {"ControlLeft", 0xE0, 0x1D},
    {"ShiftLeft", 0xE1, 0x2A},
    {"AltLeft", 0xE2, 0x38},
    {"ControlRight", 0xE4, E0 | 0x1D},
    {"ShiftRight", 0xE5, 0x36},
    {"AltRight", 0xE6, E0 | 0x38},
};

// Compares exactly, case included, unlike the searches by name further down.
constexpr std::uint16_t CodeOf(std::string_view code) {
  for (const KeyboardKey& key : kKeyboard)
    if (key.code == code) return key.set1;
  throw "no such key";  // in a constant expression: the table below does not compile
}

// Rows built from this must stand in the order of GameKey, whose value is the index into them.
struct GameKeyEntry {
  std::string_view name;
  std::uint16_t set1;
};

// Each game key comes with the bytes of the key it is on a PC keyboard.
constexpr std::array<GameKeyEntry, kGameKeys> kGame = {{
    {"Up", CodeOf("ArrowUp")},
    {"Down", CodeOf("ArrowDown")},
    {"Left", CodeOf("ArrowLeft")},
    {"Right", CodeOf("ArrowRight")},
    {"Ctrl", CodeOf("ControlLeft")},
    {"Space", CodeOf("Space")},
    {"Enter", CodeOf("Enter")},
    {"Escape", CodeOf("Escape")},
    {"F5", CodeOf("F5")},
    {"F9", CodeOf("F9")},
    {"F12", CodeOf("F12")},
    {"M", CodeOf("KeyM")},
    {"Tab", CodeOf("Tab")},
}};

// In the order of PadButton, whose value is the index. A name left out would still compile,
// shifting those after it and leaving the last one empty.
constexpr std::array<std::string_view, kPadButtons> kPadNames = {
    "South",        "East",      "West",       "North",        "Back",          "Guide",
    "Start",        "LeftStick", "RightStick", "LeftShoulder", "RightShoulder", "LeftTrigger",
    "RightTrigger", "DPadUp",    "DPadDown",   "DPadLeft",     "DPadRight"};

// Folds ASCII letters only, so the result does not depend on the locale.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// With both ends given, std::equal also refuses names of different lengths, so "F1" does not match
// "F10".
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

// Controls uses each usage here as an index into an array of 256 without a check, so a new row's
// usage must stay below that.
std::span<const KeyboardKey> KeyboardKeys() { return kKeyboard; }

// The pointer leads into the constant table, so it stays valid for the whole run and nobody frees
// it.
const KeyboardKey* KeyboardKeyNamed(std::string_view code) {
  for (const KeyboardKey& key : kKeyboard)
    if (SameName(key.code, code)) return &key;
  return nullptr;
}

std::string_view GameKeyName(GameKey key) { return kGame[static_cast<int>(key)].name; }

std::uint16_t GameKeySet1Code(GameKey key) { return kGame[static_cast<int>(key)].set1; }

// The index found is the enum value: "ctrl" matches row 4, which is GameKey::Ctrl. An empty name
// matches no row.
std::optional<GameKey> GameKeyNamed(std::string_view name) {
  for (int i = 0; i < kGameKeys; ++i)
    if (SameName(kGame[i].name, name)) return static_cast<GameKey>(i);
  return std::nullopt;
}

// Gives the table's spelling, which lets the controls parser see "pad west" and "Pad West" as the
// same input given twice.
std::string_view PadButtonName(PadButton button) { return kPadNames[static_cast<int>(button)]; }

std::optional<PadButton> PadButtonNamed(std::string_view name) {
  for (int i = 0; i < kPadButtons; ++i)
    if (SameName(kPadNames[i], name)) return static_cast<PadButton>(i);
  return std::nullopt;
}

// ArrowUp, 0x148, gives E0 48 when pressed and E0 C8 when released; KeyA, 0x1E, gives 1E and 9E.
void AppendSet1Bytes(std::uint16_t set1, bool released, std::vector<std::uint8_t>& bytes) {
  // Without this, a key or button that stands for nothing would still send a byte, 0x00 or 0x80.
  if (set1 == 0) return;
  if (set1 & kGreyKey) bytes.push_back(kPrefixGrey);
  // The mask drops the grey flag, already sent as the prefix, and keeps bit 7 clear for the
  // release mark.
  bytes.push_back(static_cast<std::uint8_t>((set1 & 0x7F) | (released ? kBreakBit : 0)));
}

}  // namespace platform
