// The browser's backend: the frame through the palette onto a 2D canvas,
// refreshes paced by sleeping to 1/70 s deadlines of the browser's clock,
// timer ticks counted from that clock at every wait, and the page's key
// events turned into keyboard-controller bytes. Every wait sleeps through
// Emscripten's asyncify, so the browser runs its events meanwhile.
//
// Each refresh is one of the browser's clock, and what reaches the game at
// it is what had happened by then: the ticks due and the keys pressed
// before it. While the picture stands still, or changes only now and then
// (a tile's animation), the loop wakes only every few refreshes and then
// runs the ones it slept through at once; a key wakes it at once, and a
// picture that changes again soon (something moves) has every refresh.
// The game computes the same refreshes with the same ticks and keys, and
// the browser, whose every wake-up and frame costs far more than the
// game's own work, is spared most of them; only the part of the frame
// that changed is drawn, so the browser composes only that part again.
//
// While the page is hidden the game stands still: no refreshes, and the
// ticks of that time are never counted.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/gamefiles.h"
#include "platform/keys/controls.h"
#include "platform/platform.h"
#include "platform/session/session.h"
#include "platform/signal/stop_signal.h"
#include "platform/web/web.h"

namespace platform {
namespace {

constexpr double kMsPerSecond = 1000;
constexpr double kRefreshMs = kMsPerSecond / kRefreshRate;
constexpr unsigned kPumpPauseMs = 1;
constexpr int kReleaseBit = 0x10000;
// Refreshes that show no change before the loop sleeps through several;
// two changes closer than this are movement.
constexpr int kStillRefreshes = 3;
// How many refreshes one sleep of a still picture spans.
constexpr int kStillSleepRefreshes = 8;
// Refreshes later than this are not run any more: the loop goes on with
// the next one still to come.
constexpr double kCatchUpMs = kStillSleepRefreshes * kRefreshMs;
// How often a hidden page looks whether it is shown again, besides the
// event that says so.
constexpr unsigned kHiddenPollMs = 1000;
// How often work that runs without waiting (a game's own endless loop)
// gives the browser its turn, so that the page goes on answering: its
// buttons, a reload, closing the tab.
constexpr double kYieldMs = 100;

struct Display {
  bool open = false;
  std::array<std::uint8_t, kPaletteBytes> palette{};
  std::array<std::uint8_t, kFrameBytes> shown{};
  std::array<std::uint32_t, kFrameBytes> rgba{};
  bool stale = true;  // the palette changed since the frame was drawn
  double lastRefresh = 0;
  int sinceChange = 0;  // refreshes since the picture last changed, up to kStillRefreshes
  bool moving = true;   // the last change came soon after the one before it, or after a key
};

struct Ticks {
  TickHandler handler = nullptr;
  unsigned rate = 0;
  double start = 0;
  long long delivered = 0;  // ticks called since start
};

Display display;
Ticks ticks;
KeyByteHandler keyHandler = nullptr;
Controls controls;      // what the page's keys stand for
double lastYield = 0;   // when PollQuit last gave the browser its turn
bool fromPage = false;  // set while a call from the page's script runs

// Calls the tick handler once for every period of the browser's clock
// that has passed by `until` since the last call.
void DeliverTicks(double until) {
  if (!ticks.handler) return;
  double elapsed = until - ticks.start;
  auto due = static_cast<long long>(elapsed * ticks.rate / kMsPerSecond);
  for (; ticks.delivered < due; ++ticks.delivered) ticks.handler();
}

void DeliverKeys(double until) {
  std::vector<std::uint8_t> bytes;
  for (int event = web_take_key(until); event >= 0; event = web_take_key(until)) {
    AppendSet1Bytes(controls.KeyCode(static_cast<std::uint16_t>(event & 0xFFFF)),
                    (event & kReleaseBit) != 0, bytes);
  }
  if (!keyHandler) return;
  for (std::uint8_t b : bytes) keyHandler(b);
}

// What had happened by `until` reaches the game.
void Pump(double until) {
  ThrowIfStopSignalled();
  DeliverTicks(until);
  DeliverKeys(until);
}

// Whether the loop may sleep through several refreshes: nothing has moved
// for a while.
bool PictureStill() { return !display.moving || display.sinceChange >= kStillRefreshes; }

// A key, or the page shown again: every refresh is run as it comes, until
// the picture stands still again.
void WakeDisplay() {
  display.sinceChange = 0;
  display.moving = true;
}

// While the page is hidden, waits until it is shown again; the clocks of
// the ticks and the refreshes then start after the time it was hidden.
void RestWhileHidden() {
  if (!web_page_hidden()) return;
  double from = emscripten_get_now();
  while (web_page_hidden()) {
    ThrowIfStopSignalled();
    web_sleep(kHiddenPollMs);
  }
  double hidden = emscripten_get_now() - from;
  ticks.start += hidden;
  display.lastRefresh += hidden;
  WakeDisplay();
}

// A rectangle of the frame, in pixels; empty when it has no width.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};
constexpr Area kWholeFrame{0, 0, kScreenWidth, kScreenHeight};

// The smallest rectangle that holds every pixel in which `frame` differs
// from the one shown.
Area ChangedArea(const std::uint8_t* frame) {
  const std::uint8_t* shown = display.shown.data();
  // Every byte of the row is looked at, without stopping early, so that the
  // compiler compares many at once: most rows are the same.
  auto rowDiffers = [&](int y) {
    int at = y * kScreenWidth;
    std::uint8_t differ = 0;
    for (int x = 0; x < kScreenWidth; ++x) differ |= frame[at + x] ^ shown[at + x];
    return differ != 0;
  };
  int top = 0, bottom = kScreenHeight;
  while (top < bottom && !rowDiffers(top)) ++top;
  if (top == bottom) return {};
  while (!rowDiffers(bottom - 1)) --bottom;
  int left = kScreenWidth, right = 0;
  for (int at = top * kScreenWidth; at < bottom * kScreenWidth; at += kScreenWidth) {
    for (int x = 0; x < left; ++x) {
      if (frame[at + x] != shown[at + x]) left = x;
    }
    for (int x = kScreenWidth - 1; x >= right; --x) {
      if (frame[at + x] != shown[at + x]) right = x + 1;
    }
  }
  return {left, top, right - left, bottom - top};
}

// Draws the area of the frame shown. The canvas's pixels are bytes red,
// green, blue, alpha: one little-endian word per pixel.
void DrawShown(Area area) {
  std::array<std::uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* c = &display.palette[i * 3];
    colours[i] = EightBitColour(c[0]) | EightBitColour(c[1]) << 8 |
                 std::uint32_t{EightBitColour(c[2])} << 16 | 0xFF000000u;
  }
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int i = y * kScreenWidth + area.x, end = i + area.width; i < end; ++i) {
      display.rgba[i] = colours[display.shown[i]];
    }
  }
  web_draw_frame(display.rgba.data(), area.x, area.y, area.width, area.height);
  display.stale = false;
}

// Sleeps until the refresh `next` is due; a still picture sleeps until a
// few refreshes later, or until a key comes.
void SleepUntilDue(double next) {
  bool still = PictureStill();
  for (double now = emscripten_get_now(); now < next; now = emscripten_get_now()) {
    double until = still ? next + (kStillSleepRefreshes - 1) * kRefreshMs : next;
    if (web_sleep(static_cast<unsigned>(std::ceil(until - now)))) {
      WakeDisplay();
      still = false;
    }
  }
}

}  // namespace

void OpenDisplay() {
  display = Display{};
  display.open = true;
  web_open_canvas();
  display.lastRefresh = emscripten_get_now();
  DrawShown(kWholeFrame);
}

void CloseDisplay() {
  if (!display.open) return;
  display.open = false;
  web_close_canvas();
}

void SetPalette(const std::uint8_t rgb[kPaletteBytes]) {
  std::copy_n(rgb, kPaletteBytes, display.palette.begin());
  display.stale = true;
}

void GetPalette(std::uint8_t rgb[kPaletteBytes]) {
  std::copy_n(display.palette.begin(), kPaletteBytes, rgb);
}

void GetFrame(std::uint8_t frame[kFrameBytes]) {
  std::copy_n(display.shown.begin(), kFrameBytes, frame);
}

// The page's title names the game, as the window's does.
void SetTitle(std::string_view title) {
  session::NameGame(title);
  std::string text(title);
  EM_ASM({ document.title = UTF8ToString($0); }, text.c_str());
}

std::vector<std::string> PreferredLanguages() { return {}; }

void WaitRefresh() {
  RestWhileHidden();
  double now = emscripten_get_now();
  double next = display.lastRefresh + kRefreshMs;
  if (now - next > kCatchUpMs) {
    // Late: the next refresh is the first one still to come.
    double missed = std::floor((now - display.lastRefresh) / kRefreshMs);
    next = display.lastRefresh + (missed + 1) * kRefreshMs;
  }
  SleepUntilDue(next);
  display.lastRefresh = next;
  Pump(next);
}

// Only what changed is drawn: a new palette changes every pixel.
void Present(const std::uint8_t frame[kFrameBytes]) {
  if (!display.open) return;
  Area changed = display.stale ? kWholeFrame : ChangedArea(frame);
  if (changed.width == 0) {
    display.sinceChange = std::min(display.sinceChange + 1, kStillRefreshes);
    return;
  }
  display.moving = display.sinceChange < kStillRefreshes;
  display.sinceChange = 0;
  std::copy_n(frame, kFrameBytes, display.shown.begin());
  DrawShown(changed);
}

void SetKeyHandler(KeyByteHandler handler) { keyHandler = std::move(handler); }

void SetControls(const Controls& given) { controls = given; }

void PumpEvents() {
  RestWhileHidden();
  Pump(emscripten_get_now());
  emscripten_sleep(kPumpPauseMs);
}

// The page has no close request of its own: closing it ends everything.
// Key events stay queued for the next pump, so a long computation sees no
// key earlier than before.
void PollQuit() {
  ThrowIfStopSignalled();
  double now = emscripten_get_now();
  if (fromPage || now - lastYield < kYieldMs) return;
  lastYield = now;
  emscripten_sleep(0);
}

void CallFromPage(const std::function<void()>& work) {
  bool outer = fromPage;
  fromPage = true;
  try {
    work();
  } catch (...) {
    fromPage = outer;
    throw;
  }
  fromPage = outer;
}

void StartTicks(unsigned rate, TickHandler handler) {
  ticks = Ticks{handler, rate, emscripten_get_now(), 0};
}

void StopTicks() { ticks.handler = nullptr; }

}  // namespace platform
