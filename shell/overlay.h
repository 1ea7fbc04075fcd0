// The maker's overlay (with --debug): F2 shows and hides one line over the
// top of the picture with the map file, the player's cell and layer, the
// game clock, refreshes and world steps per second of game time, and the
// values of the variables named by --watch, as "MAP1.DEF 20,30,1 2.4s 70f
// 25w Gold=42" (cell x, y and layer; seconds; refreshes and world steps in
// the last second; "?" for a variable that does not exist).
#pragma once

#include <cstdint>
#include <string>

#include "shell/game.h"

constexpr std::uint8_t kKeyF2 = 0x3C;

// Counts a world step for the overlay's rate.
void CountWorldStep(Game& game);

// Once per frame, in the maker's mode: F2 just pressed shows or hides the
// line; the refresh is counted.
void CheckOverlayKey(Game& game);

// The overlay's line as it is now.
std::string OverlayLine(Game& game);

// Draws the line over the top of the frame while it is shown.
void DrawOverlay(Game& game);
