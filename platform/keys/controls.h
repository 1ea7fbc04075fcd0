// A player's controls: the game's key that each key of the keyboard and
// each button of a gamepad stands for, the defaults changed by a controls
// file. The backends turn a key or a button into the bytes of its game key
// here, so the engine sees only those bytes (a remapped key is its target
// everywhere) and a recorded session holds them as they reached it.
//
// A controls file is text, a line a control (names in any case):
//   KEY = GAME-KEY          a keyboard key, named as KeyboardEvent.code names
//                           it ("KeyW = Up")
//   Pad BUTTON = GAME-KEY   a gamepad button, by where it sits ("Pad West = Space")
// where GAME-KEY is one of Up, Down, Left, Right, Ctrl, Space, Enter,
// Escape, F5, F9, F12, M, Tab. A line changes only the key or button on its
// left; "#" starts a comment, and blank lines are passed over. A line that
// names no key, a key twice, or one of the window's own keys (F10, F11,
// Alt+Enter) is reported with its number and passed over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/keys.h"

namespace platform {

class Controls {
 public:
  // The defaults: every key of the keyboard is itself; the d-pad is the
  // arrows, South Ctrl, West Space, East Enter, Start Escape and
  // RightShoulder Tab; the other buttons are nothing.
  Controls();
  // The set-1 code that the keyboard key with this USB usage delivers; 0
  // for none.
  std::uint16_t KeyCode(std::uint16_t usage) const;
  // The set-1 code that the button delivers; 0 for none.
  std::uint16_t ButtonCode(PadButton button) const;
  // Makes the key with this usage (one of KeyboardKeys) the game's key.
  void SetKey(std::uint16_t usage, GameKey key);
  // Makes the button the game's key.
  void SetButton(PadButton button, GameKey key);

 private:
  static constexpr std::size_t kUsages = 256;  // the keyboard page's usages all lie below
  std::array<std::uint16_t, kUsages> keys_{};
  std::array<std::uint16_t, kPadButtons> buttons_{};
};

// A line of a controls file that was passed over, and why.
struct ControlsProblem {
  int line;  // from 1
  std::string reason;
};

// The controls that the text of a controls file makes of the defaults; each
// line passed over is added to the problems.
Controls ParseControls(std::string_view text, std::vector<ControlsProblem>& problems);

constexpr std::size_t kMaxControlsBytes = 65536;  // the largest controls file read

// The player's own controls file: $XDG_CONFIG_HOME/engine/controls.txt,
// or $HOME/.config/engine/controls.txt when XDG_CONFIG_HOME is not set (or
// not an absolute path); empty when HOME is not set either.
std::string DefaultControlsFile();

// Reads a controls file with ParseControls. One that is missing or cannot
// be read, is no regular file (which is not opened) or is larger than
// kMaxControlsBytes is a FatalError naming it.
Controls ReadControlsFile(const std::string& name, std::vector<ControlsProblem>& problems);

}  // namespace platform
