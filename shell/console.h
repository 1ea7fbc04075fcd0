// The maker's console (with --debug): the backquote key opens a few lines
// over the bottom of the picture where a script statement is typed and run
// through the game's own script engine, every engine function and the
// game's variables at hand. The world stands still while it is open, as in
// a conversation. The lines typed are kept in the game folder's
// CONSOLE.TXT between runs, for Up and Down.
#pragma once

#include <cstdint>

#include "shell/game.h"

constexpr std::uint8_t kKeyBackquote = 0x29;  // opens and closes the console
constexpr const char* kConsoleHistory = "CONSOLE.TXT";
constexpr int kConsoleShownLines = 4;      // answers shown above the line typed
constexpr int kConsoleHistoryLines = 200;  // the most lines CONSOLE.TXT keeps

// The US layout's character of the key, with Shift held or not; 0 for a
// key that types none.
char TypedChar(std::uint8_t scanCode, bool shift);

// Once per frame, in the maker's mode: a press of the backquote among the
// key bytes since the last frame (a tap between two frames counts) opens the
// console, which goes on with the bytes after it, and runs it until Escape or the backquote closes
// it; the loop then waits until that key is let go and drops the ticks of that time.
void CheckConsoleKey(Game& game);
