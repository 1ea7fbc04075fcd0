// The console's loop: typing from the keyboard's bytes, the statement run,
// the history, and the drawing over the map.
#include "shell/console.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/datafolder.h"
#include "common/fatal.h"
#include "common/fileio.h"
#include "common/textlines.h"
#include "deffile/texthelp.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "platform/platform.h"
#include "script/engine.h"
#include "script/script.h"
#include "shell/game.h"
#include "shell/requests.h"
#include "shell/screenshot.h"
#include "ui/window.h"
#include "video/font.h"
#include "video/screen.h"
#include "world/draw.h"

namespace {

constexpr std::uint8_t kReleaseBit = 0x80;
constexpr std::uint8_t kKeyBackspace = 0x0E;
constexpr std::uint8_t kKeyLeftShift = 0x2A;
constexpr std::uint8_t kKeyRightShift = 0x36;
constexpr std::size_t kLineBytes = 255;  // a statement is one text of the language
constexpr int kColumns = 37;             // characters a row of the console shows
constexpr ReadLimit kHistoryLimit{1u << 20, "the console's history"};

// The US layout from scan code 0x02 on: the key without and with Shift.
// A 0 stands for a key that types nothing (Backspace, Tab, Enter, Ctrl,
// the Shift keys, Alt).
using std::string_view_literals::operator""sv;
constexpr std::string_view kPlain =
    "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 "sv;
constexpr std::string_view kShifted =
    "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 "sv;
static_assert(kPlain.size() == 0x39 - 1 && kShifted.size() == kPlain.size());

// The line being typed and where the history is looked at.
struct Typing {
  std::string line;
  std::size_t recalled;  // index in the history; its size for the new line
  bool shift;
};

void ReadHistory(ConsoleState& console) {
  if (console.historyRead) return;
  console.historyRead = true;
  if (!FileExists(WrittenFile(kConsoleHistory))) return;
  try {
    std::vector<std::uint8_t> bytes = ReadFileBytes(WrittenFile(kConsoleHistory), kHistoryLimit);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (std::string_view line : SplitLines(text)) {
      if (!line.empty()) console.history.emplace_back(line.substr(0, kLineBytes));
    }
  } catch (const FatalError& e) {
    std::fprintf(stderr, "engine: %s\n", e.what());
  }
  if (console.history.size() > kConsoleHistoryLines) {
    console.history.erase(console.history.begin(), console.history.end() - kConsoleHistoryLines);
  }
}

// Adds the line to the history and writes the history to CONSOLE.TXT; a
// failure to write is said in the console, and the game goes on.
void KeepInHistory(ConsoleState& console, const std::string& line) {
  console.history.push_back(line);
  if (console.history.size() > kConsoleHistoryLines) console.history.erase(console.history.begin());
  std::string text;
  for (const std::string& kept : console.history) text += kept + "\n";
  try {
    WriteGameFile(WrittenFile(kConsoleHistory),
                  std::vector<std::uint8_t>(text.begin(), text.end()));
  } catch (const FatalError& e) {
    std::fprintf(stderr, "engine: %s\n", e.what());
  }
}

void Show(ConsoleState& console, std::string text) {
  console.shown.push_back(std::move(text));
  while (console.shown.size() > kConsoleShownLines) console.shown.pop_front();
}

// Runs the line as one statement of the game's engine; its value as calc
// prints it. A line that stops the scanner gives the empty text and a note.
// The moves and loads it asked for are made once it has run.
void RunLine(Game& game, ConsoleState& console, const std::string& line) {
  Show(console, "> " + line);
  KeepInHistory(console, line);
  try {
    Show(console, EvaluateText(Str255(line)).str());
  } catch (const ScriptStop& stop) {
    Show(console, "");
    Show(console, std::string("(the scanner stopped: ") + stop.reason + ")");
  }
  CarryOutRequests(game);
}

void Draw(Game& game, const ConsoleState& console, const Typing& typing) {
  ClearBuffer(ScreenBuffer);
  DrawMap(game.CameraX, game.CameraY, game.Maps.Current());
  FramedWindow window;
  window.x = 6;
  window.y = 152;
  window.w = 308;
  window.h = 8 * (kConsoleShownLines + 1);
  window.Draw();
  int row = kConsoleShownLines - static_cast<int>(console.shown.size());
  for (const std::string& text : console.shown) {
    DrawText(8, static_cast<std::int16_t>(window.y + 8 * row++), kDefaultTextColour,
             Str255(std::string_view(text).substr(0, kColumns + 2)));
  }
  std::string input = typing.line + "_";
  if (input.size() > kColumns) input = input.substr(input.size() - kColumns);
  DrawText(8, static_cast<std::int16_t>(window.y + 8 * kConsoleShownLines), kDefaultTextColour,
           Str255("> " + input));
  WaitRetrace();
  CopyToScreen(ScreenBuffer);
}

void Recall(const ConsoleState& console, Typing& typing, int step) {
  std::size_t size = console.history.size();
  if (step < 0 && typing.recalled > 0) --typing.recalled;
  if (step > 0 && typing.recalled < size) ++typing.recalled;
  typing.line = typing.recalled < size ? console.history[typing.recalled] : "";
}

// Acts on one key byte; the closing key's code, or 0 while the console
// stays open.
std::uint8_t Type(Game& game, ConsoleState& console, Typing& typing, std::uint8_t byte) {
  std::uint8_t code = byte & 0x7F;
  if (code == kKeyLeftShift || code == kKeyRightShift) {
    typing.shift = !(byte & kReleaseBit);
    return 0;
  }
  if (byte & kReleaseBit) return 0;
  switch (code) {
    case kKeyEscape:
    case kKeyBackquote: return code;
    case kKeyEnter:
      if (!typing.line.empty()) RunLine(game, console, typing.line);
      typing.line.clear();
      typing.recalled = console.history.size();
      return 0;
    case kKeyBackspace:
      if (!typing.line.empty()) typing.line.pop_back();
      return 0;
    case kKeyUp: Recall(console, typing, -1); return 0;
    case kKeyDown: Recall(console, typing, 1); return 0;
    default: break;
  }
  char c = TypedChar(code, typing.shift);
  if (c != 0 && typing.line.size() < kLineBytes) typing.line += c;
  return 0;
}

// Runs the console on the key bytes that follow the backquote's.
void RunConsole(Game& game) {
  ConsoleState& console = game.Console;
  ReadHistory(console);
  ScreenshotsAtOnce shots(game.Screenshots);
  Typing typing{"", console.history.size(),
                KeyState[kKeyLeftShift] != 0 || KeyState[kKeyRightShift] != 0};
  std::uint8_t closing = 0;
  while (closing == 0) {
    std::uint8_t byte;
    while (closing == 0 && TakeKeyByte(byte)) closing = Type(game, console, typing, byte);
    if (closing == 0) Draw(game, console, typing);
  }
  WaitUntilReleased(closing);
  platform::DropTicks(TickCount);
}

}  // namespace

char TypedChar(std::uint8_t scanCode, bool shift) {
  std::string_view keys = shift ? kShifted : kPlain;
  if (scanCode < 2 || scanCode - 2u >= keys.size()) return 0;
  return keys[scanCode - 2u];
}

void CheckConsoleKey(Game& game) {
  std::uint8_t byte;
  while (TakeKeyByte(byte)) {
    if (byte == kKeyBackquote) {
      RunConsole(game);
      return;
    }
  }
}
