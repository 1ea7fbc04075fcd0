// The window backend: an SDL2 window that shows the indexed frame through
// the palette, scaled by nearest neighbour with 4:3 aspect correction; SDL
// key events turned into keyboard-controller bytes; a tick thread.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "common/fatal.h"
#include "common/gamefiles.h"
#include "platform/platform.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInitialScale = 3;
constexpr int kAspectHeight = 240;  // the 200 rows fill a 4:3 screen
constexpr std::uint8_t kPrefixGrey = 0xE0;
constexpr std::uint8_t kBreakBit = 0x80;
constexpr auto kRefreshPeriod = std::chrono::nanoseconds(1000000000 / kRefreshRate);
constexpr auto kPumpPause = std::chrono::milliseconds(1);

struct Display {
  SDL_Window* window = nullptr;
  std::array<std::uint8_t, kPaletteBytes> palette{};
  std::array<std::uint32_t, 256> colours{};  // palette in the surface's format
  std::uint32_t coloursFormat = 0;
  std::array<std::uint8_t, kFrameBytes> shown{};
  bool stale = true;  // the window must be repainted even if the frame is the same
  Clock::time_point lastRefresh{};
  std::vector<int> columnMap;  // source column of each window column
  std::vector<std::uint32_t> row;
};

Display display;
KeyByteHandler keyHandler = nullptr;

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

// Set-1 make code of an SDL scan code; bit 8 set means the 0xE0 prefix.
int Set1Code(SDL_Scancode sc) {
  constexpr int E0 = 0x100;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    static const std::uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return letters[sc - SDL_SCANCODE_A];
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return 0x02 + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return 0x3B + (sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_KP_ENTER: return E0 | 0x1C;
    case SDL_SCANCODE_RCTRL: return E0 | 0x1D;
    case SDL_SCANCODE_KP_DIVIDE: return E0 | 0x35;
    case SDL_SCANCODE_RALT: return E0 | 0x38;
    case SDL_SCANCODE_HOME: return E0 | 0x47;
    case SDL_SCANCODE_UP: return E0 | 0x48;
    case SDL_SCANCODE_PAGEUP: return E0 | 0x49;
    case SDL_SCANCODE_LEFT: return E0 | 0x4B;
    case SDL_SCANCODE_RIGHT: return E0 | 0x4D;
    case SDL_SCANCODE_END: return E0 | 0x4F;
    case SDL_SCANCODE_DOWN: return E0 | 0x50;
    case SDL_SCANCODE_PAGEDOWN: return E0 | 0x51;
    case SDL_SCANCODE_INSERT: return E0 | 0x52;
    case SDL_SCANCODE_DELETE: return E0 | 0x53;
    default: return -1;
  }
}

void SendKey(SDL_Scancode sc, bool released) {
  int code = Set1Code(sc);
  if (code < 0 || !keyHandler) return;
  if (code & 0x100) keyHandler(kPrefixGrey);
  keyHandler(static_cast<std::uint8_t>((code & 0x7F) | (released ? kBreakBit : 0)));
}

void ToggleFullscreen() {
  bool full = SDL_GetWindowFlags(display.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(display.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  display.stale = true;
}

// F11 and Alt+Enter toggle fullscreen; the game never sees them.
bool IsFullscreenToggle(const SDL_KeyboardEvent& key) {
  return key.keysym.scancode == SDL_SCANCODE_F11 ||
         (key.keysym.scancode == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT));
}

void Repaint();

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw QuitRequested{};
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (IsFullscreenToggle(event.key)) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) ToggleFullscreen();
        return;
      }
      SendKey(event.key.keysym.scancode, event.type == SDL_KEYUP);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        display.stale = true;
        Repaint();
      }
      return;
    default:
      return;
  }
}

void Pump() {
  if (!display.window) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

// The largest picture of aspect 4:3 that fits the window: a whole multiple
// of 320x240 when one fits, else the largest that fits.
SDL_Rect ViewRect(int w, int h) {
  int scale = std::min(w / kScreenWidth, h / kAspectHeight);
  int vw = scale * kScreenWidth, vh = scale * kAspectHeight;
  if (scale == 0) {
    vw = std::min(w, h * kScreenWidth / kAspectHeight);
    vh = vw * kAspectHeight / kScreenWidth;
  }
  return SDL_Rect{(w - vw) / 2, (h - vh) / 2, std::max(vw, 1), std::max(vh, 1)};
}

void MapColours(const SDL_PixelFormat* format) {
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* c = &display.palette[i * 3];
    display.colours[i] =
        SDL_MapRGB(format, EightBitColour(c[0]), EightBitColour(c[1]), EightBitColour(c[2]));
  }
  display.coloursFormat = format->format;
}

// Draws the shown frame into a 32-bit surface, one converted source row
// reused for every window row that samples it.
void Convert(SDL_Surface* surface) {
  SDL_Rect view = ViewRect(surface->w, surface->h);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  display.columnMap.resize(view.w);
  for (int x = 0; x < view.w; ++x) display.columnMap[x] = x * kScreenWidth / view.w;
  display.row.resize(view.w);
  int converted = -1;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < view.h; ++y) {
    int sy = y * kScreenHeight / view.h;
    if (sy != converted) {
      const std::uint8_t* src = &display.shown[sy * kScreenWidth];
      for (int x = 0; x < view.w; ++x) display.row[x] = display.colours[src[display.columnMap[x]]];
      converted = sy;
    }
    std::memcpy(base + (view.y + y) * surface->pitch + view.x * 4, display.row.data(), view.w * 4);
  }
}

void Repaint() {
  SDL_Surface* surface = SDL_GetWindowSurface(display.window);
  if (!surface) return;
  if (surface->format->BytesPerPixel == 4) {
    if (display.coloursFormat != surface->format->format || display.stale) MapColours(surface->format);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    Convert(surface);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // Rare window formats: draw into a 32-bit surface and let SDL convert.
    SDL_Surface* shadow = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                         SDL_PIXELFORMAT_XRGB8888);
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
void RefuseUnseenDriver() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked != nullptr && *asked != '\0') return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return;
  if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_Quit();
    throw FatalError("cannot open the display: no window system answered");
  }
}

}  // namespace

void OpenDisplay() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw FatalError(std::string("cannot open the display: ") + SDL_GetError());
  RefuseUnseenDriver();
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
}

void Present(const std::uint8_t frame[kFrameBytes]) {
  if (!display.window) return;
  if (!display.stale && std::equal(frame, frame + kFrameBytes, display.shown.begin())) return;
  std::copy_n(frame, kFrameBytes, display.shown.begin());
  Repaint();
}

void SetKeyHandler(KeyByteHandler handler) { keyHandler = handler; }

void PumpEvents() {
  Pump();
  std::this_thread::sleep_for(kPumpPause);
}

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
