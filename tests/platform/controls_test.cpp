// The table of keys, a controls file's lines as a table of cases, where the
// player's own file lies, and the reading of a file that may be anything.
#include "platform/keys/controls.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/fatal.h"
#include "input/keyboard.h"
#include "tests/temp_folder.h"

namespace {

using platform::Controls;
using platform::ControlsProblem;
using platform::GameKey;
using platform::PadButton;

// Joined by OR to a set 1 code, this marks a key whose byte follows an 0xE0 prefix: E0 | 0x48 is
// the arrow up, while a bare 0x48 is the 8 of the number pad.
constexpr std::uint16_t E0 = platform::kGreyKey;

// Inserting into a set reports false for a value already there, so a name, usage or code that two
// entries share fails at the second of them.
TEST(KeyTable, EveryKeyHasOneNameOneUsageAndOneCode) {
  std::set<std::string> names;
  std::set<std::uint16_t> usages, codes;
  for (const platform::KeyboardKey& key : platform::KeyboardKeys()) {
    EXPECT_TRUE(names.insert(std::string(key.code)).second) << key.code;
    EXPECT_TRUE(usages.insert(key.usage).second) << key.code;
    EXPECT_TRUE(codes.insert(key.set1).second) << key.code;
    // The addresses are compared, not the contents: a lookup must return the very entry of the
    // table that the loop stands on.
    EXPECT_EQ(platform::KeyboardKeyNamed(key.code), &key) << key.code;
  }
  EXPECT_EQ(platform::KeyboardKeyNamed("arrowup")->set1, E0 | 0x48);
  EXPECT_EQ(platform::KeyboardKeyNamed("Up"), nullptr) << "the game's name, not the keyboard's";
}

// The game's keys arrive as the scan codes the engine reads.
TEST(KeyTable, GameKeysAreTheKeysTheEngineReads) {
  // Pairs each game key with the engine's own constant, so a change on either side alone shows up
  // here.
  const std::pair<GameKey, ScanCode> keys[] = {
      {GameKey::Up, kKeyUp},       {GameKey::Down, kKeyDown},     {GameKey::Left, kKeyLeft},
      {GameKey::Right, kKeyRight}, {GameKey::Ctrl, kKeyCtrl},     {GameKey::Space, kKeySpace},
      {GameKey::Enter, kKeyEnter}, {GameKey::Escape, kKeyEscape}, {GameKey::F5, kKeyF5},
      {GameKey::F9, kKeyF9},       {GameKey::F12, kKeyF12},       {GameKey::M, kKeyM},
      {GameKey::Tab, kKeyTab}};
  // A game key added without a row in the table above stops the build instead of going untested.
  static_assert(std::size(keys) == platform::kGameKeys);
  for (auto [key, scan] : keys) {
    // Only the low seven bits are compared with the engine's scan code; the full codes of the
    // arrows, grey mark included, are checked by the cases in kLines.
    EXPECT_EQ(platform::GameKeySet1Code(key) & 0x7F, scan) << platform::GameKeyName(key);
    EXPECT_EQ(platform::GameKeyNamed(platform::GameKeyName(key)), key);
  }
  EXPECT_EQ(platform::GameKeyNamed("ctrl"), GameKey::Ctrl);
  EXPECT_EQ(platform::PadButtonNamed("rightshoulder"), PadButton::RightShoulder);
}

// The code a named input delivers: "KeyW" or "Pad West".
std::uint16_t CodeOf(const Controls& controls, const std::string& input) {
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // input begins with "Pad ". The four characters are then cut off, and "Pad West" is looked up as
  // "West". Both lookups are dereferenced unchecked, so a case may list only names that exist.
  if (input.rfind("Pad ", 0) == 0)
    return controls.ButtonCode(*platform::PadButtonNamed(input.substr(4)));
  // A key is asked for by its usage, not its name, so the name goes through the table first.
  return controls.KeyCode(platform::KeyboardKeyNamed(input)->usage);
}

// One controls text with what must come of it. Inputs left out of codes are not checked, but
// problems must hold every report, in order.
struct LinesCase {
  const char* name;
  const char* text;
  std::vector<std::pair<std::string, std::uint16_t>> codes;  // inputs and what they deliver
  std::vector<std::pair<int, std::string>> problems;         // lines and reasons
};

// These strings are built at run time, in the order they stand in the file, and kLines copies them
// into its reasons, so they must stay above it. The names must also keep the order in which the
// reports list them.
const std::string kGameKeyList =
    "(Up, Down, Left, Right, Ctrl, Space, Enter, Escape, F5, F9, F12, M, Tab)";
const std::string kNotAKey =
    " is not a key of the keyboard as KeyboardEvent.code names them (KeyW, ArrowUp, Space, "
    "Digit1...)";
const std::string kPadList =
    "(South, East, West, North, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, "
    "RightShoulder, LeftTrigger, RightTrigger, DPadUp, DPadDown, DPadLeft, DPadRight)";
// Expected when a line has no equals sign or nothing to the left of it. With only the right side
// blank, the report is about the game key "" instead.
const std::string kNoGives = "a line is KEY = GAME-KEY, as in \"KeyW = Up\"";

const LinesCase kLines[] = {
    {"NothingKeepsTheDefaults",
     "",
     {{"KeyW", 0x11},
      {"ArrowUp", E0 | 0x48},
      {"ControlRight", E0 | 0x1D},
      {"Tab", 0x0F},
      {"Pad South", 0x1D},
      {"Pad West", 0x39},
      {"Pad East", 0x1C},
      {"Pad Start", 0x01},
      {"Pad DPadLeft", E0 | 0x4B},
      {"Pad RightShoulder", 0x0F},
      {"Pad North", 0},
      {"Pad LeftTrigger", 0}},
     {}},
    {"ALineAddsOnlyTheKeyOnItsLeft",
     "KeyW = Up\n",
     {{"KeyW", E0 | 0x48}, {"ArrowUp", E0 | 0x48}, {"KeyA", 0x1E}, {"KeyS", 0x1F}},
     {}},
    {"AKeyMovedLeavesItsOldKeyToTheOthers",
     "ArrowUp = Down\nKeyM = Tab\n",
     {{"ArrowUp", E0 | 0x50}, {"ArrowDown", E0 | 0x50}, {"KeyM", 0x0F}, {"Tab", 0x0F}},
     {}},
    {"ButtonsByWhereTheySit",
     "Pad West = Space\nPad RightShoulder = Tab\nPad North = Escape\nPad South = Enter\n",
     {{"Pad West", 0x39},
      {"Pad RightShoulder", 0x0F},
      {"Pad North", 0x01},
      {"Pad South", 0x1C},
      {"Pad East", 0x1C}},
     {}},
    {"CaseBlanksCommentsAndCarriageReturns",
     "# my keys\r\n\r\n  keyw=up  \r\n\tPAD   west =  tab # fast\r\nKeyD = Right",
     {{"KeyW", E0 | 0x48}, {"Pad West", 0x0F}, {"KeyD", E0 | 0x4D}},
     {}},
    {"TheWindowsOwnKeysCannotBeGivenAway",
     "F11 = Tab\nf10 = Up\nAlt+Enter = Space\nKeyQ = F11\n",
     {{"F11", 0x57}, {"F10", 0x44}, {"KeyQ", 0x10}},
     {{1, "F11 is the window's own key"},
      {2, "F10 is the window's own key"},
      {3, "Alt+Enter is the window's own key"},
      {4, "\"F11\" is not one of the game's keys " + kGameKeyList}}},
    {"NamesThatAreNoKeysArePassedOver",
     "KeyWW = Up\nKeyW = Jump\nPad Left = Up\nPadWest = Space\nKeyD = Right\n",
     {{"KeyW", 0x11}, {"KeyD", E0 | 0x4D}, {"Pad DPadLeft", E0 | 0x4B}},
     {{1, "\"KeyWW\"" + kNotAKey},
      {2, "\"Jump\" is not one of the game's keys " + kGameKeyList},
      {3, "\"Left\" is not a gamepad button " + kPadList},
      {4, "\"PadWest\"" + kNotAKey}}},
    {"LinesWithoutBothSides",
     "KeyW Up\n= Up\nKeyW =\nKeyW = Up = Down\n",
     {{"KeyW", 0x11}},
     {{1, kNoGives},
      {2, kNoGives},
      {3, "\"\" is not one of the game's keys " + kGameKeyList},
      {4, "\"Up = Down\" is not one of the game's keys " + kGameKeyList}}},
    {"TheFirstLineForAKeyCounts",
     "KeyW = Up\nkeyw = Down\nPad North = M\n\nPad  north = Tab\n",
     {{"KeyW", E0 | 0x48}, {"Pad North", 0x32}},
     {{2, "KeyW is given a key on line 1 already"},
      {5, "Pad North is given a key on line 3 already"}}},
    {"AHugeNameIsQuotedInPart",
     "Key"
     "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA = Up\n",
     {},
     {{1, "\"KeyAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...\"" + kNotAKey}}},
};

// gtest finds this by the argument's namespace, so it must stay beside LinesCase; without it a
// failing case would be printed as raw bytes.
void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class ControlsLines : public testing::TestWithParam<LinesCase> {};

TEST_P(ControlsLines, GiveTheseKeysAndReportTheseLines) {
  std::vector<ControlsProblem> problems;
  Controls controls = platform::ParseControls(GetParam().text, problems);
  for (const auto& [input, code] : GetParam().codes)
    EXPECT_EQ(CodeOf(controls, input), code) << input;
  // Turned into the pairs the case is written in, so one comparison covers number, order, lines
  // and reasons, and a case with no problems also proves that none was reported.
  std::vector<std::pair<int, std::string>> reported;
  reported.reserve(problems.size());
  for (const ControlsProblem& p : problems) reported.emplace_back(p.line, p.reason);
  EXPECT_EQ(reported, GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlsLines, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LinesCase>& info) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and made of letters, digits and underscores only.
                           return info.param.name;
                         });

// Runs with the environment variable set to the value (unset for none),
// as it was afterwards.
class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) {
    // The old value is copied before Set runs, because setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  // Objects in one scope are undone in reverse order, so two for the same variable nest correctly:
  // the later one puts back the value the earlier one had set.
  ~Environment() { Set(old_ ? old_->c_str() : nullptr); }

 private:
  void Set(const char* value) {
    // The 1 lets setenv replace a value that is already there; with 0 the old one would stay.
    if (value) setenv(name_, value, 1);
    else unsetenv(name_);
  }
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  // Empty when the variable was not set at all, which differs from being set to "".
  std::optional<std::string> old_;
};

TEST(ControlsFile, ThePlayersOwnLiesInTheConfigFolder) {
  Environment home("HOME", "/home/player");
  {
    Environment config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(platform::DefaultControlsFile(), "/cfg/engine/controls.txt");
  }
  {
    Environment config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(platform::DefaultControlsFile(), "/home/player/.config/engine/controls.txt");
  }
  {
    Environment config("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: passed over
    EXPECT_EQ(platform::DefaultControlsFile(), "/home/player/.config/engine/controls.txt");
  }
  // An empty XDG_CONFIG_HOME counts as none, and with HOME unset as well there is no folder left
  // to name, so the path is "". At the end HOME first returns to /home/player and then, through
  // the object at the top, to its value before the test.
  Environment config("XDG_CONFIG_HOME", "");
  Environment none("HOME", nullptr);
  EXPECT_EQ(platform::DefaultControlsFile(), "");
}

// The report of reading the file, or "" when it was read.
std::string ReadFault(const std::string& file) {
  // Faulty lines land here and are dropped: only a refusal of the whole file, thrown as
  // FatalError, makes a report.
  std::vector<ControlsProblem> problems;
  try {
    platform::ReadControlsFile(file, problems);
  } catch (const FatalError& e) {
    return e.what();
  }
  return "";
}

TEST(ControlsFile, OnlyARegularFileOfBoundedSizeIsRead) {
  TempFolder dir("controls");
  dir.Write("mine.txt", "KeyD = Right\nF11 = Up\n");
  // Reading through a link shows that the check for a regular file applies to what the link points
  // to.
  std::filesystem::create_symlink(dir / "mine.txt", dir / "link.txt");
  std::vector<ControlsProblem> problems;
  Controls controls = platform::ReadControlsFile(dir / "link.txt", problems);
  EXPECT_EQ(controls.KeyCode(platform::KeyboardKeyNamed("KeyD")->usage), E0 | 0x4D);
  // An ASSERT, since the next line indexes the list and must not run when it is empty.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 2);

  // The bound itself is still allowed: 65536 bytes are read and 65537 are refused. A file of
  // nothing but # is one long comment.
  dir.Write("largest.txt", std::string(platform::kMaxControlsBytes, '#'));
  EXPECT_EQ(ReadFault(dir / "largest.txt"), "");
  dir.Write("large.txt", std::string(platform::kMaxControlsBytes + 1, '#'));
  EXPECT_EQ(ReadFault(dir / "large.txt"), "cannot read " + dir / "large.txt" +
                                              ": more than 65536 bytes, too large for a "
                                              "controls file");
  EXPECT_EQ(ReadFault(dir / "none.txt"),
            "cannot open " + dir / "none.txt" + ": No such file or directory");
  EXPECT_EQ(ReadFault(dir.str()), "cannot open " + dir.str() + ": Is a directory");
  // The device never comes to an end, so it has to be refused by its kind, not after reading it
  // through.
  EXPECT_EQ(ReadFault("/dev/zero"), "/dev/zero is not a regular file");
  // A pipe with no writer is refused, not waited on (which would hang here).
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(ReadFault(dir / "pipe"), dir / "pipe" + " is not a regular file");
}

}  // namespace
