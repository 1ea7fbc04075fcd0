// The engine program: start-up, the frame loop and shut-down, and the
// program-wide state that ties the subsystems together.
#pragma once

#include <cstdint>

#include "deffile/deftree.h"
#include "talk/conversation.h"
#include "ui/window.h"

// Map pixel shown at the view's top-left corner.
extern std::int32_t CameraX;
extern std::int32_t CameraY;

// Ticks consumed by the frame loop, wrapping at 65,536. The world advances
// on the ticks where TickPhase mod 4 is 0, tested before the increment.
extern std::uint16_t TickPhase;

// The global conversation, read from WHAT.TLK at start-up and run whenever
// Space is pressed.
extern DefTree TalkTree;
// How the engine's conversations reach the player: the console until
// start-up switches it to the window.
extern Presentation TalkPresentation;
// A framed window at x 6, y 160, 308 by 32, placed at start-up.
extern FramedWindow MessageWindow;

// What the frame loop does on a tick: one world step, and the reaction to
// Space. Either may be empty.
struct TickActions {
  void (*worldStep)() = nullptr;  // runs on every fourth tick
  void (*onSpace)() = nullptr;    // runs on every tick while Space is held
};

// Processes a batch of n ticks: for each, a world step when TickPhase mod 4
// is 0, then the Space check, then TickPhase advances by one.
void ProcessTicks(std::int32_t n, const TickActions& actions);

// Runs the frame loop until Escape is held: take the pending ticks,
// process them, clear the frame, draw, wait for the refresh, present.
void FrameLoop(const TickActions& actions);

// The whole program: start-up, frame loop, shut-down. A fatal error ends it
// after the display, keyboard and timer are put back, with the report on
// standard error. Returns the program's exit status.
int RunEngine();
