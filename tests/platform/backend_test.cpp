// The window backend under SDL's dummy video driver, which needs no
// display: a virtual game controller plugged in while it runs, and the
// picture it leaves in the window's surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <regex>
#include <vector>

#include "platform/keys/controls.h"
#include "platform/platform.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/scaler.h"
#include "tests/temp_folder.h"

namespace {

std::vector<std::uint8_t> received;
void Record(std::uint8_t byte) { received.push_back(byte); }

class WindowBackend : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, without which SDL
    // drops a controller's moves.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    platform::OpenDisplay();
    platform::SetKeyHandler(Record);
    received.clear();
  }
  void TearDown() override {
    if (pad_) SDL_JoystickClose(pad_);
    platform::SetControls(platform::Controls{});
    platform::SetKeyHandler(nullptr);
    platform::CloseDisplay();
  }

  // Plugs in a virtual controller with every standard button and axis.
  void PlugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    Pump();
  }
  // Pumps the backend's events for a while (the pump need not look at
  // SDL's queue on every call).
  static void Pump() {
    Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < kPumpMs) platform::PumpEvents();
  }
  static constexpr Uint32 kPumpMs = 40;
  // The bytes a button press and release of the pad delivers.
  std::vector<std::uint8_t> Press(int button) {
    received.clear();
    SDL_JoystickSetVirtualButton(pad_, button, 1);
    Pump();
    SDL_JoystickSetVirtualButton(pad_, button, 0);
    Pump();
    return received;
  }

  SDL_Joystick* pad_ = nullptr;
};

TEST_F(WindowBackend, GamepadPluggedInWhileRunningDeliversKeys) {
  PlugIn();
  EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_A), (std::vector<std::uint8_t>{0x1D, 0x9D}));
  EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_X), (std::vector<std::uint8_t>{0x39, 0xB9}));
  EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_B), (std::vector<std::uint8_t>{0x1C, 0x9C}));
  EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
            (std::vector<std::uint8_t>{0xE0, 0x4D, 0xE0, 0xCD}));
  received.clear();
  SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  Pump();
  SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, 0);
  Pump();
  EXPECT_EQ(received, (std::vector<std::uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
}

TEST_F(WindowBackend, StartHeldForASecondIsEscape) {
  PlugIn();
  received.clear();
  Uint32 pressed = SDL_GetTicks();
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_START, 1);
  Pump();
  EXPECT_TRUE(received.empty());
  while (received.empty() && SDL_GetTicks() - pressed < 3 * platform::kStartHoldMs)
    platform::PumpEvents();
  EXPECT_GE(SDL_GetTicks() - pressed, platform::kStartHoldMs);
  EXPECT_EQ(received, std::vector<std::uint8_t>{0x01});
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_START, 0);
  Pump();
  EXPECT_EQ(received, (std::vector<std::uint8_t>{0x01, 0x81}));
}

TEST_F(WindowBackend, UnpluggedGamepadLetsGoOfItsKeys) {
  PlugIn();
  received.clear();
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  Pump();
  SDL_JoystickClose(pad_);
  pad_ = nullptr;
  SDL_JoystickDetachVirtual(0);
  Pump();
  EXPECT_EQ(received, (std::vector<std::uint8_t>{0xE0, 0x4B, 0xE0, 0xCB}));
}

SDL_Window* EngineWindow() {
  for (Uint32 id = 1; id < 100; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

void PushKey(SDL_Scancode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
  }
}

// The window at its first size shows the frame sharply scaled to 4:3; F10
// shows it with square pixels, letterboxed, and back; the game never sees
// F10.
TEST_F(WindowBackend, PictureIs4x3OrSquarePixelsWithF10) {
  std::uint8_t palette[platform::kPaletteBytes] = {0, 0, 0, 63, 32, 1};
  std::vector<std::uint8_t> frame(platform::kFrameBytes);
  for (int i = 0; i < platform::kFrameBytes; ++i) frame[i] = i / platform::kScreenWidth % 3 == 0;
  platform::SetPalette(palette);
  platform::Present(frame.data());
  SDL_Surface* surface = SDL_GetWindowSurface(EngineWindow());
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->w, 960);
  ASSERT_EQ(surface->h, 720);
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  std::vector<std::uint32_t> colours(256, 0);
  colours[1] = SDL_MapRGB(surface->format, 255, 130, 4);
  auto pixel = [&](int x, int y) {
    return static_cast<std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
  };

  platform::SharpScaler scaler;
  scaler.Resize(960, 720);
  std::vector<std::uint32_t> sharp(960 * 720);
  scaler.Draw(frame.data(), colours.data(), sharp.data(), 960);
  auto showsSharp = [&] {
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 960; ++x)
        if (pixel(x, y) != sharp[y * 960 + x]) return false;
    return true;
  };
  EXPECT_TRUE(showsSharp());

  PushKey(SDL_SCANCODE_F10);
  Pump();
  EXPECT_TRUE(received.empty());
  for (int y = 0; y < 720; ++y) {
    bool picture = y >= 60 && y < 660;
    std::uint32_t want = picture ? colours[frame[(y - 60) / 3 * platform::kScreenWidth]] : 0;
    for (int x = 0; x < 960; ++x) ASSERT_EQ(pixel(x, y), want) << x << "," << y;
  }

  PushKey(SDL_SCANCODE_F10);
  Pump();
  EXPECT_TRUE(showsSharp());
}

// F12 reaches the game, which the window's own keys F10 and F11 never do;
// the game's name becomes the window's title.
TEST_F(WindowBackend, F12ReachesTheGameAndTheTitleNamesTheWindow) {
  PushKey(SDL_SCANCODE_F12);
  Pump();
  EXPECT_EQ(received, (std::vector<std::uint8_t>{0x58, 0xD8}));
  platform::SetTitle("Brookfield");
  EXPECT_STREQ(SDL_GetWindowTitle(EngineWindow()), "Brookfield");
}

// The player's controls give keys and buttons other game keys; the others
// keep theirs, and the right shoulder button is Tab.
TEST_F(WindowBackend, ControlsGiveKeysAndButtonsTheirGameKeys) {
  std::vector<platform::ControlsProblem> problems;
  platform::SetControls(platform::ParseControls("KeyD = Right\nPad North = M\n", problems));
  ASSERT_TRUE(problems.empty());
  PushKey(SDL_SCANCODE_D);
  PushKey(SDL_SCANCODE_A);
  Pump();
  EXPECT_EQ(received, (std::vector<std::uint8_t>{0xE0, 0x4D, 0xE0, 0xCD, 0x1E, 0x9E}));
  PlugIn();
  EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_Y), (std::vector<std::uint8_t>{0x32, 0xB2}));
  EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_A), (std::vector<std::uint8_t>{0x1D, 0x9D}));
  EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), (std::vector<std::uint8_t>{0x0F, 0x8F}));
}

// A recording in the window notes the ticks taken, each pump with the
// bytes it delivered (empty ones in a row as one line), each refresh and
// the drop of the ticks, in that order, under the game's name.
TEST_F(WindowBackend, ARecordingNotesPumpsWithTheirBytesAndTheTicks) {
  TempFolder dir("window_session");
  platform::SetTitle("pad game");
  platform::RecordSession(dir / "s");
  std::atomic<std::int32_t> count{3};
  EXPECT_EQ(platform::TakeTicks(count), 3);
  EXPECT_EQ(count, 0);
  PushKey(SDL_SCANCODE_A);
  Uint32 start = SDL_GetTicks();
  while (received.size() < 2 && SDL_GetTicks() - start < 1000) platform::PumpEvents();
  ASSERT_EQ(received, (std::vector<std::uint8_t>{0x1E, 0x9E}));
  platform::WaitRefresh();
  count = 5;
  platform::DropTicks(count);
  EXPECT_EQ(count, 0);
  platform::EndSession();
  EXPECT_TRUE(std::regex_match(dir.Read("s"), std::regex("engine-session 1\ngame pad game\nT 3\n"
                                                         "(P(\\*[0-9]+)?\n)?P 1E 9E\nR\nZ\n")))
      << dir.Read("s");
}

}  // namespace
