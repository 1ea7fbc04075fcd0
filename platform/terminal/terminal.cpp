// The text console over standard input and output: colours as terminal
// escape sequences, keys read one at a time with echo and line editing off.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <utility>

#include "platform/platform.h"

namespace platform {
namespace {

// PC text colours 0..7 in the order of the terminal's colour numbers.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

termios savedMode;
volatile std::sig_atomic_t rawMode = 0;
int readAhead = -1;  // the byte ConsoleInputEnded read; -1 for none

void RestoreMode() {
  if (rawMode) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  rawMode = 0;
}

// A signal while a key is awaited must not leave the terminal without echo.
void RestoreAndDie(int sig) {
  RestoreMode();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

int ReadByte() {
  unsigned char c;
  return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

}  // namespace

void ConsoleSetColour(std::uint8_t colour) {
  if (!isatty(STDOUT_FILENO)) return;
  colour &= 15;
  std::printf("\x1b[%d;%dm", colour >= 8 ? 1 : 0, 30 + kTerminalColour[colour & 7]);
  std::fflush(stdout);
}

void ConsoleWrite(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int ConsoleReadKey() {
  if (readAhead >= 0) return std::exchange(readAhead, -1);
  if (!isatty(STDIN_FILENO)) return ReadByte();
  if (tcgetattr(STDIN_FILENO, &savedMode) != 0) return ReadByte();
  termios raw = savedMode;
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  std::signal(SIGINT, RestoreAndDie);
  std::signal(SIGTERM, RestoreAndDie);
  rawMode = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  int key = ReadByte();
  RestoreMode();
  return key;
}

bool ConsoleInputEnded() {
  if (readAhead >= 0 || isatty(STDIN_FILENO)) return false;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) return false;  // nothing yet, but more may come
  readAhead = ReadByte();
  return readAhead < 0;
}

}  // namespace platform
