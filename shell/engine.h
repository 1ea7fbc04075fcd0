// The engine program: start-up, the frame loop and shut-down of the game
// the program plays.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/game.h"

// What the frame loop does on a tick: one world step, and the reaction to
// Space. Either may be empty.
struct TickActions {
  std::function<void()> worldStep;             // runs on every fourth tick
  std::function<void()> onSpace;               // runs on every tick while Space is held
  std::function<void()> afterTicks = nullptr;  // runs once per frame after its ticks
};

// One world step as the frame loop runs it: the current map's actors take
// their steps; then what was asked inside the step is carried out, or the
// spot or exit walked onto taken (CarryOutStepRequests).
void StepWorld(Game& game);

// Starts the game again from its beginning on its files as they are now,
// as start-up started it (with --start, --set and --load): the maps, the
// variables, the talk file, the skin, the font, the clock, the camera and
// the sound as at start-up; the ticks counted meanwhile are dropped.
void RestartGame(Game& game);

// Processes a batch of n ticks: for each, a world step when the game's
// TickPhase mod 4 is 0, then the Space check, then TickPhase advances by
// one and ElapsedMs by kMsPerTick. After every second's worth of ticks
// (none in a batch of a second or less) it looks for a request to quit
// (PollQuit), so that a huge batch stays stoppable.
void ProcessTicks(Game& game, std::int64_t n, const TickActions& actions);

// Ticks processed for each tick taken while Tab is held (fast-forward).
constexpr int kFastForward = 4;

// Runs the frame loop until Escape is held: take the pending ticks,
// process them (kFastForward times as many while Tab is held), run
// afterTicks, clear the frame, draw the current map and the message window
// over it, wait for the refresh, present; after a press of F12, write the
// frame presented as a screenshot and say so.
void FrameLoop(Game& game, const TickActions& actions);

// The whole program, playing the game given, which has not yet started:
// start-up, frame loop, shut-down. A fatal error ends it after the display, keyboard and timer
// are put back, with the report "PROGRAM: REPORT" on standard error.
// Returns the program's exit status. A statement that stops the script
// scanner leaves it as ScriptStop (script/script.h), the machine put back
// as after a fatal error, for the program to end on.
int RunEngine(Game& game, const char* program = "engine");
// RunEngine of a game of its own, released when the run has ended.
int RunEngine();
// RunEngine of a game of its own in `folder`, which the program enters
// first, so that the game's files are read there and DEBUG.INF is written
// there; an empty folder is the current directory.
int RunEngine(const char* program, const std::string& folder);
// The same with the maker's options; options that cannot be played are
// refused with the reason before the window opens, with status 2.
int RunEngine(const char* program, const std::string& folder, const StartOptions& options);
// The same writing DEBUG.INF, saves and screenshots into the player's data
// folder of that name (common/datafolder.h) instead of the game folder,
// the name by default FirstMapTitle's; chosen before anything is read.
int RunEngine(const char* program, const std::string& folder, const StartOptions& options,
              const std::optional<std::string>& userData);
