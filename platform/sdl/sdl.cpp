// The window backend: an SDL2 window that shows the indexed frame through
// the palette, scaled sharply to the 4:3 shape of the old screen (or with
// square pixels, F10); SDL key events and gamepads turned into
// keyboard-controller bytes as the player's controls say, each pump noted
// for a recorded session; a tick thread.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "common/gamelang.h"
#include "platform/platform.h"
#include "platform/sdl/gamepad.h"
#include "platform/keys/controls.h"
#include "platform/sdl/scaler.h"
#include "platform/session/session.h"
#include "platform/signal/stop_signal.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInitialScale = 3;
constexpr int kAspectHeight = 240;  // the 200 rows fill a 4:3 screen
constexpr auto kRefreshPeriod = std::chrono::nanoseconds(1000000000 / kRefreshRate);
constexpr auto kPumpPause = std::chrono::milliseconds(1);
constexpr auto kQuitPollPeriod = std::chrono::milliseconds(10);

struct Display {
  SDL_Window* window = nullptr;
  std::array<std::uint8_t, kPaletteBytes> palette{};
  std::array<std::uint32_t, 256> colours{};  // palette in the surface's format
  std::uint32_t coloursFormat = 0;
  std::array<std::uint8_t, kFrameBytes> shown{};
  bool stale = true;  // the window must be repainted even if the frame is the same
  Clock::time_point lastRefresh{};
  bool squarePixels = false;  // 320x200 by whole steps, no aspect correction
  SharpScaler scaler;
  Clock::time_point lastQuitPoll{};
};

Display display;
KeyByteHandler keyHandler = nullptr;
Controls controls;  // what the keyboard's keys stand for

// The game controllers plugged in, and the keys they hold.
struct Gamepads {
  std::vector<SDL_GameController*> open;
  GamepadKeys keys;
};
Gamepads gamepads;

struct Ticker {
  std::thread thread;
  std::atomic<bool> running{false};
  // A program that exits without StopTicks (an X error handler calling
  // exit) must not die in the destructor of a running thread.
  ~Ticker() {
    running = false;
    if (thread.joinable()) thread.join();
  }
};
Ticker ticker;

void Deliver(const std::vector<std::uint8_t>& bytes) {
  if (!keyHandler) return;
  for (std::uint8_t b : bytes) {
    session::NoteKeyByte(b);
    keyHandler(b);
  }
}

static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RIGHT == 0x4F && SDL_SCANCODE_LCTRL == 0xE0,
              "SDL's scan codes are the USB usages of the keyboard page");

void SendKey(SDL_Scancode sc, bool released) {
  std::vector<std::uint8_t> bytes;
  AppendSet1Bytes(controls.KeyCode(static_cast<std::uint16_t>(sc)), released, bytes);
  Deliver(bytes);
}

void ToggleFullscreen() {
  bool full = SDL_GetWindowFlags(display.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(display.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  display.stale = true;
}

void Repaint();

void ToggleSquarePixels() {
  display.squarePixels = !display.squarePixels;
  display.stale = true;
  Repaint();
}

// The window's own keys, which the game never sees: F11 and Alt+Enter
// toggle fullscreen, F10 square pixels. Returns whether the key was one.
bool WindowKey(const SDL_KeyboardEvent& key) {
  SDL_Scancode sc = key.keysym.scancode;
  bool fullscreen =
      sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT));
  if (!fullscreen && sc != SDL_SCANCODE_F10) return false;
  if (key.type != SDL_KEYDOWN || key.repeat) return true;
  if (fullscreen) {
    ToggleFullscreen();
  } else {
    ToggleSquarePixels();
  }
  return true;
}

// A controller plugged in (also those present at the start) is opened at
// once; one unplugged lets go of the keys it held.
void GamepadDevice(const SDL_ControllerDeviceEvent& device) {
  if (device.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(device.which))
      gamepads.open.push_back(pad);
    return;
  }
  auto& open = gamepads.open;
  auto gone = std::find_if(open.begin(), open.end(), [&](SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == device.which;
  });
  if (gone == open.end()) return;
  SDL_GameControllerClose(*gone);
  open.erase(gone);
  Deliver(gamepads.keys.Removed(device.which));
}

// Controller events as key bytes.
void GamepadEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: GamepadDevice(event.cdevice); return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Deliver(gamepads.keys.Button(event.cbutton.which, event.cbutton.button,
                                   event.type == SDL_CONTROLLERBUTTONDOWN,
                                   event.cbutton.timestamp));
      return;
    case SDL_CONTROLLERAXISMOTION:
      Deliver(gamepads.keys.Axis(event.caxis.which, event.caxis.axis, event.caxis.value,
                                 event.caxis.timestamp));
      return;
    default: return;
  }
}

// Gamepads are welcome but not needed: without the subsystem there are none.
// Buttons are named by where they sit (south, east...), whatever their labels.
void OpenGamepads() {
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void CloseGamepads() {
  for (SDL_GameController* pad : gamepads.open) SDL_GameControllerClose(pad);
  gamepads = Gamepads{};
  gamepads.keys.Use(controls);
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: throw QuitRequested{};
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (WindowKey(event.key)) return;
      SendKey(event.key.keysym.scancode, event.type == SDL_KEYUP);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        display.stale = true;
        Repaint();
      }
      return;
    default: GamepadEvent(event); return;
  }
}

void Pump() {
  ThrowIfStopSignalled();
  if (!display.window) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  Deliver(gamepads.keys.Tick(SDL_GetTicks()));
}

// The window outside the picture, black.
void FillBorders(SDL_Surface* surface, const ViewRect& view) {
  Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  int below = view.y + view.h, right = view.x + view.w;
  SDL_Rect borders[] = {{0, 0, surface->w, view.y},
                        {0, below, surface->w, surface->h - below},
                        {0, view.y, view.x, view.h},
                        {right, view.y, surface->w - right, view.h}};
  for (const SDL_Rect& border : borders)
    if (border.w > 0 && border.h > 0) SDL_FillRect(surface, &border, black);
}

// Draws the shown frame into a 32-bit surface of 8-bit channels.
void Convert(SDL_Surface* surface) {
  ViewRect view = display.squarePixels ? SquarePixelView(surface->w, surface->h)
                                       : AspectView(surface->w, surface->h);
  FillBorders(surface, view);
  if (display.scaler.Width() != view.w || display.scaler.Height() != view.h)
    display.scaler.Resize(view.w, view.h);
  auto* corner = static_cast<std::uint8_t*>(surface->pixels) + view.y * surface->pitch + view.x * 4;
  display.scaler.Draw(display.shown.data(), display.colours.data(),
                      reinterpret_cast<std::uint32_t*>(corner), surface->pitch / 4);
}

void MapColours(const SDL_PixelFormat* format) {
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* c = &display.palette[i * 3];
    display.colours[i] =
        SDL_MapRGB(format, EightBitColour(c[0]), EightBitColour(c[1]), EightBitColour(c[2]));
  }
  display.coloursFormat = format->format;
}

// Whether the scaler can draw straight into pixels of this format: four
// bytes, one 8-bit channel in each.
bool EightBitChannels(const SDL_PixelFormat* format) {
  return SDL_PIXELTYPE(format->format) == SDL_PIXELTYPE_PACKED32 &&
         SDL_PIXELLAYOUT(format->format) == SDL_PACKEDLAYOUT_8888;
}

void Repaint() {
  SDL_Surface* surface = SDL_GetWindowSurface(display.window);
  if (!surface) return;
  if (EightBitChannels(surface->format)) {
    if (display.coloursFormat != surface->format->format || display.stale)
      MapColours(surface->format);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    Convert(surface);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // Rare window formats: draw into a 32-bit surface and let SDL convert.
    SDL_Surface* shadow =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!shadow) return;
    MapColours(shadow->format);
    Convert(shadow);
    SDL_BlitSurface(shadow, nullptr, surface, nullptr);
    SDL_FreeSurface(shadow);
  }
  SDL_UpdateWindowSurface(display.window);
  display.stale = false;
}

// SDL falls back to its "offscreen" driver when no window system answers;
// that driver, like "dummy", shows nothing, so the engine would run on
// unseen. They are used only when SDL_VIDEODRIVER asks for one by name.
bool OnUnseenDriver() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked != nullptr && *asked != '\0') return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Starts SDL's video on a driver that shows something. A window system
// under heavy load has been seen to miss the first knock now and then, so
// it is asked a few times before the engine gives up. Between tries only
// the video is shut down: SDL_Quit would also clear the hints set before,
// and the next try would draw through OpenGL and let SDL take the signals.
void StartVideo() {
  constexpr int kTries = 3;
  constexpr auto kPause = std::chrono::milliseconds(100);
  for (int attempt = 1;; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      throw FatalError(std::string("cannot open the display: ") + SDL_GetError());
    if (!OnUnseenDriver()) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (attempt == kTries) throw FatalError("cannot open the display: no window system answered");
    std::this_thread::sleep_for(kPause);
  }
}

}  // namespace

void OpenDisplay() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGINT and SIGTERM are the platform's own (CatchStopSignals).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  StartVideo();
  OpenGamepads();
  display = Display{};
  display.window = SDL_CreateWindow("engine", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kInitialScale * kScreenWidth, kInitialScale * kAspectHeight,
                                    SDL_WINDOW_RESIZABLE);
  if (!display.window) {
    std::string error = SDL_GetError();
    SDL_Quit();
    throw FatalError("cannot open the display: " + error);
  }
  display.lastRefresh = Clock::now();
  Repaint();
}

void CloseDisplay() {
  if (!display.window) return;
  CloseGamepads();
  SDL_DestroyWindow(display.window);
  display.window = nullptr;
  SDL_Quit();
}

void SetPalette(const std::uint8_t rgb[kPaletteBytes]) {
  std::copy_n(rgb, kPaletteBytes, display.palette.begin());
  display.stale = true;
}

void WaitRefresh() {
  Pump();
  auto now = Clock::now();
  auto next = display.lastRefresh + kRefreshPeriod;
  if (next <= now) {
    // Late: the next refresh is the first one still to come.
    auto missed = (now - display.lastRefresh) / kRefreshPeriod;
    next = display.lastRefresh + (missed + 1) * kRefreshPeriod;
  }
  std::this_thread::sleep_until(next);
  display.lastRefresh = next;
  Pump();
  session::NotePump(session::PumpKind::Refresh);
}

void Present(const std::uint8_t frame[kFrameBytes]) {
  if (!display.window) return;
  if (!display.stale && std::equal(frame, frame + kFrameBytes, display.shown.begin())) return;
  std::copy_n(frame, kFrameBytes, display.shown.begin());
  Repaint();
}

void GetPalette(std::uint8_t rgb[kPaletteBytes]) {
  std::copy_n(display.palette.begin(), kPaletteBytes, rgb);
}

void GetFrame(std::uint8_t frame[kFrameBytes]) {
  std::copy_n(display.shown.begin(), kFrameBytes, frame);
}

void SetTitle(std::string_view title) {
  session::NameGame(title);
  if (display.window) SDL_SetWindowTitle(display.window, std::string(title).c_str());
}

std::vector<std::string> PreferredLanguages() {
  return EnvironmentLanguages(
      [](const char* variable) -> const char* { return std::getenv(variable); });
}

void SetKeyHandler(KeyByteHandler handler) { keyHandler = std::move(handler); }

void SetControls(const Controls& given) {
  controls = given;
  gamepads.keys.Use(given);
}

void PumpEvents() {
  Pump();
  session::NotePump(session::PumpKind::Pump);
  std::this_thread::sleep_for(kPumpPause);
}

namespace {

// Looks only for the close request: key and window events stay queued for
// the next wait, so a long computation sees no key earlier than before.
void LookForQuit() {
  ThrowIfStopSignalled();
  if (!display.window) return;
  auto now = Clock::now();
  if (now - display.lastQuitPoll < kQuitPollPeriod) return;
  display.lastQuitPoll = now;
  SDL_PumpEvents();
  SDL_Event event;
  if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0) throw QuitRequested{};
}

}  // namespace

void PollQuit() { session::Poll(LookForQuit); }

void StartTicks(unsigned rate, TickHandler handler) {
  StopTicks();
  ticker.running = true;
  ticker.thread = std::thread([rate, handler] {
    auto period = std::chrono::nanoseconds(1000000000 / rate);
    auto next = Clock::now();
    while (ticker.running) {
      next += period;
      std::this_thread::sleep_until(next);
      if (ticker.running) handler();
    }
  });
}

void StopTicks() {
  ticker.running = false;
  if (ticker.thread.joinable()) ticker.thread.join();
}

}  // namespace platform
