// Gamepad buttons and stick as key bytes, event by event, with the default
// controls and with a controls file's.
#include "platform/sdl/gamepad.h"

#include "platform/keys/controls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One thing a pad does, and the bytes the keyboard handler must get for it.
struct Step {
  // The kind decides which of the other fields Apply passes on; the makers below fill the unused
  // ones with 0.
  enum Kind { kButton, kAxis, kTick, kRemoved } kind;
  // Holds are counted per pad: when pads 1 and 2 both press A, the release on pad 1 sends nothing
  // and the one on pad 2 sends 0x9D.
  SDL_JoystickID pad;
  int what;   // button or axis
  int value;  // 1 or 0 for a button, the position for an axis
  // Times are 32 bits wide and wrap. Start pressed at 0xFFFFFF00 has been held 0x200 = 512 ms at
  // 0x100, too short for Escape, and 0x400 = 1024 ms at 0x300, long enough.
  Uint32 ms;  // time of a button or a tick
  // Compared whole, so an empty list means that the step must send nothing. A release is the press
  // byte with 0x80 added, 0x1D and 0x9D, and a grey key has 0xE0 before each of them.
  Bytes bytes;
};

// The steps run in order on one GamepadKeys, so each starts from the keys the earlier ones left
// down.
struct PadCase {
  const char* name;
  std::vector<Step> steps;
  // Left out, it is an empty text, which gives the default controls.
  const char* controls = "";  // the text of a controls file
};

Step Down(int button, Bytes bytes, Uint32 ms = 0, SDL_JoystickID pad = 0) {
  return Step{Step::kButton, pad, button, 1, ms, std::move(bytes)};
}
Step Up(int button, Bytes bytes, Uint32 ms = 0, SDL_JoystickID pad = 0) {
  return Step{Step::kButton, pad, button, 0, ms, std::move(bytes)};
}
// Serves the triggers too, as they are axes to SDL; always on pad 0.
Step Stick(int axis, int value, Bytes bytes, Uint32 ms = 0) {
  return Step{Step::kAxis, 0, axis, value, ms, std::move(bytes)};
}
// Time passing without an event. A button that gives Escape sends nothing when pressed; the first
// tick at least 1000 ms later sends 0x01, so a press at 10000 is silent at 10500 and sends at
// 11000.
Step Tick(Uint32 ms, Bytes bytes) { return Step{Step::kTick, 0, 0, 0, ms, std::move(bytes)}; }
// Stands for a pad unplugged with keys still down: their releases must come at once, and a later
// button release from that pad sends nothing more.
Step Removed(SDL_JoystickID pad, Bytes bytes) {
  return Step{Step::kRemoved, pad, 0, 0, 0, std::move(bytes)};
}

// The casts narrow the plain ints of a step to SDL's types, so a position must lie within -32768
// to 32767. Axis gets the time as well, because a trigger can be given Escape and then has to be
// held like a button.
Bytes Apply(platform::GamepadKeys& keys, const Step& s) {
  switch (s.kind) {
    case Step::kButton: return keys.Button(s.pad, static_cast<Uint8>(s.what), s.value != 0, s.ms);
    case Step::kAxis:
      return keys.Axis(s.pad, static_cast<Uint8>(s.what), static_cast<Sint16>(s.value), s.ms);
    case Step::kTick: return keys.Tick(s.ms);
    // Covers kRemoved, and as a default it makes every path return a value.
    default: return keys.Removed(s.pad);
  }
}

class PadSteps : public testing::TestWithParam<PadCase> {};

TEST_P(PadSteps, DeliverTheKeyboardsBytes) {
  platform::GamepadKeys keys;
  std::vector<platform::ControlsProblem> problems;
  keys.Use(platform::ParseControls(GetParam().controls, problems));
  // A misspelt line in a case would leave the defaults in force and make the steps fail
  // confusingly, so the test ends here. The message, and with it problems[0], is evaluated only
  // when the list is not empty.
  ASSERT_TRUE(problems.empty()) << problems[0].reason;
  const std::vector<Step>& steps = GetParam().steps;
  // A wrong step does not end the run, so steps reported after the first may fail only because of
  // it.
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(Apply(keys, steps[i]), steps[i].bytes) << "step " << i;
}

// SDL counts left and up as negative, so -32768 on kX is the stick fully left and on kY fully up.
constexpr int kX = SDL_CONTROLLER_AXIS_LEFTX, kY = SDL_CONTROLLER_AXIS_LEFTY;
constexpr int kLeftTrigger = SDL_CONTROLLER_AXIS_TRIGGERLEFT;

// A stick or trigger at 16000 is still at rest and at 20000 it holds its key; moving further sends
// nothing new. A swing from one side to the other in a single event releases the old key before
// pressing the new one: up to down is E0 C8, then E0 50. A key held by two sources, such as D-pad
// and stick, is pressed by the first and released by the last. Escape let go before its second is
// up sends nothing at all, neither press nor release.
const PadCase kCases[] = {
    {"DpadIsTheArrows",
     {Down(SDL_CONTROLLER_BUTTON_DPAD_UP, {0xE0, 0x48}),
      Up(SDL_CONTROLLER_BUTTON_DPAD_UP, {0xE0, 0xC8}),
      Down(SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0xE0, 0x50}),
      Up(SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0xE0, 0xD0}),
      Down(SDL_CONTROLLER_BUTTON_DPAD_LEFT, {0xE0, 0x4B}),
      Up(SDL_CONTROLLER_BUTTON_DPAD_LEFT, {0xE0, 0xCB}),
      Down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {0xE0, 0x4D}),
      Up(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {0xE0, 0xCD})}},
    {"FaceButtonsTalkThinkAndEnter",
     {Down(SDL_CONTROLLER_BUTTON_A, {0x1D}), Up(SDL_CONTROLLER_BUTTON_A, {0x9D}),
      Down(SDL_CONTROLLER_BUTTON_X, {0x39}), Up(SDL_CONTROLLER_BUTTON_X, {0xB9}),
      Down(SDL_CONTROLLER_BUTTON_B, {0x1C}), Up(SDL_CONTROLLER_BUTTON_B, {0x9C})}},
    {"OtherButtonsAndAxesAreNothing",
     {Down(SDL_CONTROLLER_BUTTON_Y, {}), Down(SDL_CONTROLLER_BUTTON_BACK, {}),
      Down(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}), Stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}),
      Stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {})}},
    {"StickWalksPastHalfWay",
     {Stick(kX, -16000, {}), Stick(kX, -20000, {0xE0, 0x4B}), Stick(kX, -32768, {}),
      Stick(kX, 0, {0xE0, 0xCB}), Stick(kY, -32768, {0xE0, 0x48}),
      Stick(kY, 32767, {0xE0, 0xC8, 0xE0, 0x50}), Stick(kY, 100, {0xE0, 0xD0}),
      Stick(kX, 30000, {0xE0, 0x4D}), Stick(kX, -30000, {0xE0, 0xCD, 0xE0, 0x4B})}},
    {"DpadAndStickHoldOneKey",
     {Down(SDL_CONTROLLER_BUTTON_DPAD_LEFT, {0xE0, 0x4B}), Stick(kX, -32768, {}),
      Up(SDL_CONTROLLER_BUTTON_DPAD_LEFT, {}), Stick(kX, 0, {0xE0, 0xCB})}},
    {"StartIsEscapeOnlyWhenHeld",
     {Down(SDL_CONTROLLER_BUTTON_START, {}, 5000), Tick(5999, {}),
      Up(SDL_CONTROLLER_BUTTON_START, {}, 5999), Tick(9000, {}),
      Down(SDL_CONTROLLER_BUTTON_START, {}, 10000), Tick(10500, {}), Tick(11000, {0x01}),
      Tick(12000, {}), Up(SDL_CONTROLLER_BUTTON_START, {0x81}, 12100)}},
    {"StartHeldAcrossTheClocksWrap",
     {Down(SDL_CONTROLLER_BUTTON_START, {}, 0xFFFFFF00u), Tick(0x100, {}), Tick(0x300, {0x01})}},
    {"AKeyStaysDownWhileAnyPadHoldsIt",
     {Down(SDL_CONTROLLER_BUTTON_A, {0x1D}, 0, 1), Down(SDL_CONTROLLER_BUTTON_A, {}, 0, 2),
      Up(SDL_CONTROLLER_BUTTON_A, {}, 0, 1), Up(SDL_CONTROLLER_BUTTON_A, {0x9D}, 0, 2)}},
    {"RightShoulderIsTab",
     {Down(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {0x0F}),
      Up(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {0x8F})}},
    {"RemappedButtonsAndTriggerDeliverTheirKeys",
     {Down(SDL_CONTROLLER_BUTTON_Y, {0x32}), Up(SDL_CONTROLLER_BUTTON_Y, {0xB2}),
      Down(SDL_CONTROLLER_BUTTON_A, {0x1C}), Up(SDL_CONTROLLER_BUTTON_A, {0x9C}),
      Down(SDL_CONTROLLER_BUTTON_X, {0x39}), Up(SDL_CONTROLLER_BUTTON_X, {0xB9}),
      Stick(kLeftTrigger, 16000, {}), Stick(kLeftTrigger, 20000, {0x0F}),
      Stick(kLeftTrigger, 32767, {}), Stick(kLeftTrigger, 0, {0x8F})},
     "Pad North = M\nPad South = Enter\nPad LeftTrigger = Tab\n"},
    {"AnyButtonGivenEscapeIsHeldFirst",
     {Down(SDL_CONTROLLER_BUTTON_Y, {}, 100), Tick(1099, {}), Tick(1100, {0x01}),
      Up(SDL_CONTROLLER_BUTTON_Y, {0x81}, 1200), Down(SDL_CONTROLLER_BUTTON_START, {0x1C}, 2000),
      Up(SDL_CONTROLLER_BUTTON_START, {0x9C}, 2001), Stick(kLeftTrigger, 32767, {}, 3000),
      Tick(3999, {}), Stick(kLeftTrigger, 0, {}, 3999), Tick(5000, {})},
     "Pad North = Escape\nPad Start = Enter\nPad LeftTrigger = Escape\n"},
    {"TwoButtonsOfOneKeyHoldItTogether",
     {Down(SDL_CONTROLLER_BUTTON_A, {0x1D}), Down(SDL_CONTROLLER_BUTTON_Y, {}),
      Up(SDL_CONTROLLER_BUTTON_A, {}), Up(SDL_CONTROLLER_BUTTON_Y, {0x9D})},
     "Pad North = Ctrl"},
    {"UnpluggedPadLetsGo",
     {Down(SDL_CONTROLLER_BUTTON_X, {0x39}, 0, 3), Down(SDL_CONTROLLER_BUTTON_START, {}, 0, 3),
      Tick(1000, {0x01}), Removed(3, {0xB9, 0x81}), Tick(5000, {}),
      Up(SDL_CONTROLLER_BUTTON_X, {}, 0, 3)}},
};

// A case as test output shows it: by its name, never its raw bytes.
void PrintTo(const PadCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, PadSteps, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PadCase>& info) {
                           // gtest appends this to the test's name, so each case needs its own,
                           // without blanks or punctuation.
                           return info.param.name;
                         });

}  // namespace
