// The text console over standard input and output: colours as terminal
// escape sequences, keys read one at a time with echo and line editing off.
// Every wait of the console sleeps in poll(), which a signal always cuts
// short, so that a request to quit is answered while a key or a stalled
// output is awaited.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/fatal.h"
#include "platform/platform.h"
#include "platform/signal/stop_signal.h"

namespace platform {
namespace {

// PC text colours 0..7 in the order of the terminal's colour numbers.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How long a wait sleeps at most before it looks again for a request to
// quit (one that came just before the wait began).
constexpr int kStopCheckMs = 100;

// The most written at once: a pipe that poll() finds writable takes this
// much without blocking.
constexpr std::size_t kWriteChunk = 512;

// Waits until the descriptor is ready for the events, or in a state that
// the next call on it reports; throws QuitRequested once a stop signal has
// come (CatchStopSignals).
void AwaitReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  for (;;) {
    ThrowIfStopSignalled();
    int count = poll(&ready, 1, kStopCheckMs);
    if (count > 0 || (count < 0 && errno != EINTR)) return;
  }
}

// A terminal with echo and line editing off, one byte a key, for as long
// as the object lives; anything but a terminal is left as it is.
class RawMode {
 public:
  RawMode() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawMode() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// Writes the bytes to standard output at once, after whatever the
// program's stdio still holds for it. A closed output (its reader gone,
// with SIGPIPE ignored, or no standard output at all) is ConsoleClosed; any
// other failure a FatalError naming its reason.
void WriteOut(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    AwaitReady(STDOUT_FILENO, POLLOUT);
    ssize_t written = write(STDOUT_FILENO, bytes.data(), std::min(bytes.size(), kWriteChunk));
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EINTR) {
      int error = errno;
      if (error == EPIPE || error == EBADF) throw ConsoleClosed{};
      ThrowIoError("write", "the standard output", error);
    }
  }
}

}  // namespace

void ConsoleSetColour(std::uint8_t colour) {
  if (!isatty(STDOUT_FILENO)) return;
  colour &= 15;
  char sequence[16];
  int length = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dm", colour >= 8 ? 1 : 0,
                             30 + kTerminalColour[colour & 7]);
  WriteOut(std::string_view(sequence, static_cast<std::size_t>(length)));
}

void ConsoleWrite(std::string_view text) { WriteOut(text); }

int ConsoleReadKey() {
  RawMode raw;
  AwaitReady(STDIN_FILENO, POLLIN);
  unsigned char c;
  return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

}  // namespace platform
