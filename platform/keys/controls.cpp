// The defaults, the controls file's lines and where the file lies.
#include "platform/keys/controls.h"

#include <cstdlib>
#include <map>
#include <optional>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/textlines.h"

namespace platform {
namespace {

constexpr char kComment = '#';
constexpr char kGives = '=';
constexpr std::string_view kPadWord = "Pad";
constexpr std::string_view kBlanks = " \t";
// The window's own keys, which no line may give another meaning.
constexpr std::string_view kWindowKeys[] = {"F10", "F11", "Alt+Enter"};
constexpr std::string_view kFileInConfig = "engine/controls.txt";

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameLetters(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// What the left side of a line names: a keyboard key or a pad button,
// and that name as the tables spell it.
struct Input {
  const KeyboardKey* key = nullptr;
  PadButton button = PadButton::South;
  std::string name;
};

std::string Quoted(std::string_view name) { return "\"" + Excerpt(name) + "\""; }

template <typename Name>
std::string NameList(int count, Name name) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i > 0 ? ", " : "") + std::string(name(i));
  return list;
}

// input = "Pad" blanks button | keyboard-key. The reason a name is refused,
// or the empty text when it names one.
std::string ReadInput(std::string_view name, Input& input) {
  std::string_view word = name.substr(0, kPadWord.size());
  if (SameLetters(word, kPadWord) && name.size() > word.size() &&
      kBlanks.find(name[word.size()]) != std::string_view::npos) {
    std::string_view button = Trim(name.substr(word.size()));
    std::optional<PadButton> found = PadButtonNamed(button);
    if (!found) {
      return Quoted(button) + " is not a gamepad button (" +
             NameList(kPadButtons, [](int i) { return PadButtonName(PadButton(i)); }) + ")";
    }
    input.button = *found;
    input.name = std::string(kPadWord) + " " + std::string(PadButtonName(*found));
    return {};
  }
  for (std::string_view own : kWindowKeys)
    if (SameLetters(name, own)) return std::string(own) + " is the window's own key";
  input.key = KeyboardKeyNamed(name);
  if (!input.key) {
    return Quoted(name) +
           " is not a key of the keyboard as KeyboardEvent.code names them (KeyW, ArrowUp, "
           "Space, Digit1...)";
  }
  input.name = input.key->code;
  return {};
}

// line = input "=" game-key. The reason the line is refused, or the empty
// text when it has changed the controls; `given` holds the line that
// changed each input so far.
std::string TakeLine(std::string_view line, int number, Controls& controls,
                     std::map<std::string, int>& given) {
  std::size_t gives = line.find(kGives);
  std::string_view left = Trim(line.substr(0, gives));
  if (gives == std::string_view::npos || left.empty())
    return "a line is KEY = GAME-KEY, as in \"KeyW = Up\"";
  Input input;
  if (std::string refused = ReadInput(left, input); !refused.empty()) return refused;
  std::string_view right = Trim(line.substr(gives + 1));
  std::optional<GameKey> key = GameKeyNamed(right);
  if (!key) {
    return Quoted(right) + " is not one of the game's keys (" +
           NameList(kGameKeys, [](int i) { return GameKeyName(GameKey(i)); }) + ")";
  }
  auto [at, first] = given.try_emplace(input.name, number);
  if (!first)
    return input.name + " is given a key on line " + std::to_string(at->second) + " already";
  if (input.key) controls.SetKey(input.key->usage, *key);
  else controls.SetButton(input.button, *key);
  return {};
}

}  // namespace

Controls::Controls() {
  for (const KeyboardKey& key : KeyboardKeys()) keys_[key.usage] = key.set1;
  auto set = [this](PadButton button, GameKey key) { SetButton(button, key); };
  set(PadButton::DPadUp, GameKey::Up);
  set(PadButton::DPadDown, GameKey::Down);
  set(PadButton::DPadLeft, GameKey::Left);
  set(PadButton::DPadRight, GameKey::Right);
  set(PadButton::South, GameKey::Ctrl);
  set(PadButton::West, GameKey::Space);
  set(PadButton::East, GameKey::Enter);
  set(PadButton::Start, GameKey::Escape);
  set(PadButton::RightShoulder, GameKey::Tab);
}

std::uint16_t Controls::KeyCode(std::uint16_t usage) const {
  return usage < kUsages ? keys_[usage] : 0;
}

std::uint16_t Controls::ButtonCode(PadButton button) const {
  return buttons_[static_cast<int>(button)];
}

void Controls::SetKey(std::uint16_t usage, GameKey key) {
  if (usage < kUsages) keys_[usage] = GameKeySet1Code(key);
}

void Controls::SetButton(PadButton button, GameKey key) {
  buttons_[static_cast<int>(button)] = GameKeySet1Code(key);
}

Controls ParseControls(std::string_view text, std::vector<ControlsProblem>& problems) {
  Controls controls;
  std::map<std::string, int> given;
  int number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++number;
    line = Trim(line.substr(0, line.find(kComment)));
    if (line.empty()) continue;
    if (std::string refused = TakeLine(line, number, controls, given); !refused.empty())
      problems.push_back({number, refused});
  }
  return controls;
}

std::string DefaultControlsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/')
    return std::string(config) + "/" + std::string(kFileInConfig);
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.config/" + std::string(kFileInConfig);
}

Controls ReadControlsFile(const std::string& name, std::vector<ControlsProblem>& problems) {
  // Read as the engine reads the game's files: a regular file only, and
  // nothing else (a pipe, a device) is opened or waited on.
  std::vector<std::uint8_t> bytes =
      ReadFileBytes(name, {kMaxControlsBytes, "a controls file"}, FileOrigin::kGame);
  return ParseControls({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, problems);
}

}  // namespace platform
