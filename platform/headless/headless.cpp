// The headless backend: every wait advances a virtual clock, and all that
// would happen meanwhile (timer ticks, key bytes, the end of the run,
// snapshots) happens in time order as the clock passes it.
#include "platform/headless/headless.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <utility>

#include "common/hash.h"
#include "platform/session/session.h"
#include "platform/signal/stop_signal.h"

namespace platform::headless {
namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kNsPerMs = 1000000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

struct KeyEvent {
  std::int64_t ns;
  std::uint8_t byte;
};

struct Call {
  std::int64_t ns;
  std::function<void()> call;
};

struct Snapshot {
  std::int64_t ns;
  bool taken;
  Picture picture;
};

struct State {
  std::int64_t now = 0;
  bool open = false;
  int presented = 0;
  Picture screen;
  KeyByteHandler keyHandler = nullptr;
  std::vector<KeyEvent> keys;  // in the order scheduled until sorted by time, stably
  bool keysSorted = true;
  std::size_t nextKey = 0;
  std::vector<Call> calls;  // sorted by time, stable
  std::size_t nextCall = 0;
  std::deque<std::uint8_t> pendingBytes;
  std::int64_t endNs = kNever;
  std::vector<Snapshot> snapshots;
  TickHandler tickHandler = nullptr;
  std::string title;
  std::int64_t tickStart = 0;
  std::int64_t tickPeriodCount = 0;  // ticks delivered since tickStart
  unsigned tickRate = 0;
};

State state;

// The time that n periods of a clock of `rate` periods a second take, in
// ns, rounded down (or up), and the whole periods up to a time: computed in
// parts, so that no product passes 64 bits however far the clock has gone.
std::int64_t PeriodsNs(std::int64_t n, std::int64_t rate, bool up) {
  return n / rate * kNsPerSecond + (n % rate * kNsPerSecond + (up ? rate - 1 : 0)) / rate;
}
std::int64_t PeriodsAt(std::int64_t ns, std::int64_t rate) {
  return ns / kNsPerSecond * rate + ns % kNsPerSecond * rate / kNsPerSecond;
}

std::int64_t NextTickNs() {
  if (!state.tickHandler) return kNever;
  return state.tickStart + PeriodsNs(state.tickPeriodCount + 1, state.tickRate, false);
}

void TakeSnapshotsBefore(std::int64_t ns) {
  for (Snapshot& s : state.snapshots) {
    if (!s.taken && s.ns < ns) {
      s.picture = state.screen;
      s.taken = true;
    }
  }
}

// Moves the clock to `target`, running every tick and queueing every key
// byte that falls due on the way. Reaching the end time ends the run.
void AdvanceTo(std::int64_t target) {
  if (!state.keysSorted) {
    std::stable_sort(state.keys.begin() + static_cast<std::ptrdiff_t>(state.nextKey),
                     state.keys.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.ns < b.ns; });
    state.keysSorted = true;
  }
  bool ending = target >= state.endNs;
  if (ending) target = state.endNs;
  for (;;) {
    std::int64_t tick = NextTickNs();
    std::int64_t key = state.nextKey < state.keys.size() ? state.keys[state.nextKey].ns : kNever;
    std::int64_t call =
        state.nextCall < state.calls.size() ? state.calls[state.nextCall].ns : kNever;
    std::int64_t next = std::min({tick, key, call});
    if (next > target) break;
    TakeSnapshotsBefore(next);
    state.now = next;
    if (call == next) {
      state.calls[state.nextCall++].call();
    } else if (key <= tick) {
      state.pendingBytes.push_back(state.keys[state.nextKey++].byte);
    } else {
      ++state.tickPeriodCount;
      state.tickHandler();
    }
  }
  TakeSnapshotsBefore(target);
  state.now = target;
  if (ending) throw QuitRequested{};
}

// Ends a pump: a played session gives its bytes in place of the scheduled
// ones; the bytes go to the handler, and the pump into a recording.
void DeliverPendingBytes(session::PumpKind kind) {
  if (session::Playing()) {
    for (std::uint8_t byte : session::PlayPump(kind)) state.pendingBytes.push_back(byte);
  }
  while (!state.pendingBytes.empty()) {
    std::uint8_t byte = state.pendingBytes.front();
    state.pendingBytes.pop_front();
    if (!state.keyHandler) continue;
    session::NoteKeyByte(byte);
    state.keyHandler(byte);
  }
  session::NotePump(kind);
}

}  // namespace

void Reset() {
  state = State{};
  session::Reset();
  ClearSoundLog();
}

void ScheduleKeyByte(std::int64_t ms, std::uint8_t byte) {
  KeyEvent event{ms * kNsPerMs, byte};
  if (!state.keys.empty() && state.keys.back().ns > event.ns) state.keysSorted = false;
  state.keys.push_back(event);
}

void ScheduleCall(std::int64_t ms, std::function<void()> call) {
  auto at = std::upper_bound(state.calls.begin(), state.calls.end(), ms * kNsPerMs,
                             [](std::int64_t ns, const Call& c) { return ns < c.ns; });
  state.calls.insert(at, Call{ms * kNsPerMs, std::move(call)});
}

void SetEndTime(std::int64_t ms) { state.endNs = ms * kNsPerMs; }

void ScheduleSnapshot(std::int64_t ms) { state.snapshots.push_back({ms * kNsPerMs, false, {}}); }

std::int64_t NowMs() { return state.now / kNsPerMs; }

int FramesPresented() { return state.presented; }

bool DisplayOpen() { return state.open; }

const Picture& Screen() { return state.screen; }

const std::string& Title() { return state.title; }

std::vector<Picture> Snapshots() {
  TakeSnapshotsBefore(kNever);
  std::vector<Picture> pictures;
  for (const Snapshot& s : state.snapshots) pictures.push_back(s.picture);
  return pictures;
}

std::uint64_t HashPicture(const Picture& picture) {
  Fnv1a hash;
  hash.Add(picture.pixels.data(), picture.pixels.size());
  hash.Add(picture.palette.data(), picture.palette.size());
  return hash.Value();
}

}  // namespace platform::headless

namespace platform {

using headless::state;

void OpenDisplay() {
  state.open = true;
  state.screen.pixels.fill(0);
}

void CloseDisplay() { state.open = false; }

void SetPalette(const std::uint8_t rgb[kPaletteBytes]) {
  std::copy_n(rgb, kPaletteBytes, state.screen.palette.begin());
}

void WaitRefresh() {
  ThrowIfStopSignalled();
  std::int64_t index = headless::PeriodsAt(state.now, kRefreshRate) + 1;
  headless::AdvanceTo(headless::PeriodsNs(index, kRefreshRate, true));
  headless::DeliverPendingBytes(session::PumpKind::Refresh);
}

void Present(const std::uint8_t frame[kFrameBytes]) {
  if (!state.open) return;
  std::copy_n(frame, kFrameBytes, state.screen.pixels.begin());
  ++state.presented;
}

void GetPalette(std::uint8_t rgb[kPaletteBytes]) {
  std::copy_n(state.screen.palette.begin(), kPaletteBytes, rgb);
}

void GetFrame(std::uint8_t frame[kFrameBytes]) {
  std::copy_n(state.screen.pixels.begin(), kFrameBytes, frame);
}

void SetTitle(std::string_view title) {
  state.title = title;
  session::NameGame(title);
}

std::vector<std::string> PreferredLanguages() { return {}; }

void SetKeyHandler(KeyByteHandler handler) { state.keyHandler = std::move(handler); }

void PumpEvents() {
  ThrowIfStopSignalled();
  headless::AdvanceTo(state.now + headless::kNsPerMs);
  headless::DeliverPendingBytes(session::PumpKind::Pump);
}

// A signal is the only request that can come while the clock stands,
// besides the end of a played session.
void PollQuit() { session::Poll(ThrowIfStopSignalled); }

void StartTicks(unsigned rate, TickHandler handler) {
  state.tickHandler = handler;
  state.tickRate = rate;
  state.tickStart = state.now;
  state.tickPeriodCount = 0;
}

void StopTicks() { state.tickHandler = nullptr; }

}  // namespace platform
