// The maker's overlay (with --debug): F2 shows and hides one line over the
// top of the picture with the map file, the player's cell and layer, the
// game clock, refreshes and world steps per second of game time, and the
// values of the variables named by --watch, as "MAP1.DEF 20,30,1 2.4s 70f
// 25w Gold=42" (cell x, y and layer; seconds; refreshes and world steps in
// the last second; "?" for a variable that does not exist).
#pragma once

#include <cstdint>
#include <string>

struct Game;

constexpr std::uint8_t kKeyF2 = 0x3C;

struct OverlayState {
  bool shown = false;
  bool keyHeld = false;          // F2 as the last frame saw it
  std::int64_t secondStart = 0;  // ElapsedMs where the second being counted began
  int refreshes = 0;             // counted in that second so far
  int steps = 0;
  int refreshesPerSecond = 0;  // of the last whole second
  int stepsPerSecond = 0;
};

// Counts a world step for the overlay's rate.
void CountWorldStep(Game& game);

// Once per frame, in the maker's mode: F2 just pressed shows or hides the
// line; the refresh is counted.
void CheckOverlayKey(Game& game);

// The overlay's line as it is now.
std::string OverlayLine(Game& game);

// Draws the line over the top of the frame while it is shown.
void DrawOverlay(Game& game);
