// The engine program: start-up, the frame loop and shut-down, the camera
// that ties the subsystems together, and the game the program plays.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/words.h"
#include "deffile/deftree.h"
#include "shell/console.h"
#include "shell/message.h"
#include "shell/overlay.h"
#include "shell/savegame.h"
#include "shell/start_options.h"
#include "shell/travel.h"
#include "sound/soundboard.h"
#include "talk/conversation.h"
#include "ui/window.h"
#include "world/mapset.h"

// Map pixel shown at the view's top-left corner.
extern std::int32_t CameraX;
extern std::int32_t CameraY;

// The game a run of the engine plays, with what the frame loop keeps of it.
struct Game {
  const char* Program = "engine";  // the name the program's reports start with
  MapSet Maps;                     // the maps entered so far; "MAP1.DEF" first
  DefTree TalkTree;                // WHAT.TLK, read at start-up, run whenever Space is pressed
  FramedWindow MessageWindow;      // at x 6, y 160, 308 by 32, placed at start-up
  // Ticks consumed by the frame loop, wrapping at 65,536. The world
  // advances on the ticks where TickPhase mod 4 is 0, tested before the
  // increment.
  std::uint16_t TickPhase = 0;
  // The move GoToMap asked for, made once the running conversation or
  // world step has ended; a later call replaces an earlier one.
  std::optional<MapMove> AskedMove;
  // Where the player was put (at start-up, by an arrival or PlaceActor);
  // none once it has moved off, and only then do exits fire.
  std::optional<PlayerPlace> PutAt;
  // The slot LoadGame asked for, loaded once the running conversation or
  // world step has ended.
  std::optional<int> AskedLoad;
  // The slots SaveGame asked for inside a world step, saved once the step
  // has ended.
  std::bitset<kSaveSlots> AskedSaves;
  // Set while ProcessTicks runs the actions of a tick, which counts in
  // TickPhase and ElapsedMs only once they are over.
  bool TickUnderWay = false;
  // Set while the actors of a world step take their steps.
  bool StepUnderWay = false;
  GameMessage Message;       // what the message window shows, and how long
  Words Messages;            // the engine's words, in the game's own where it gives them
  bool SaveKeyHeld = false;  // F5 and F9 as the last frame saw them
  bool LoadKeyHeld = false;
  SoundBoard Sound;  // effects, the tune and mute
  // Game time in milliseconds, the clock the effects' voices are counted
  // on: kMsPerTick for each tick processed since start-up.
  std::int64_t ElapsedMs = 0;
  bool MuteKeyHeld = false;  // M as the last frame saw it
  StartOptions Options;      // the maker's options of the run
  ConsoleState Console;      // the maker's console, with --debug
  OverlayState Overlay;      // the maker's line over the picture (F2), with --debug
};

// How the engine's conversations reach the player: the console until
// start-up switches it to the window.
extern Presentation TalkPresentation;

// What the frame loop does on a tick: one world step, and the reaction to
// Space. Either may be empty.
struct TickActions {
  std::function<void()> worldStep;             // runs on every fourth tick
  std::function<void()> onSpace;               // runs on every tick while Space is held
  std::function<void()> afterTicks = nullptr;  // runs once per frame after its ticks
};

// Milliseconds of game time that a timer tick stands for.
constexpr std::int64_t kMsPerTick = 10;

// One world step as the frame loop runs it: the current map's actors take
// their steps; then a load asked for inside the step is made (a save asked
// for is taken first), or else the step ends (a move asked for, an exit
// walked onto) and the save asked for is taken.
void StepWorld(Game& game);

// Processes a batch of n ticks: for each, a world step when the game's
// TickPhase mod 4 is 0, then the Space check, then TickPhase advances by
// one and ElapsedMs by kMsPerTick.
void ProcessTicks(Game& game, std::int32_t n, const TickActions& actions);

// Runs the frame loop until Escape is held: take the pending ticks,
// process them, run afterTicks, clear the frame, draw the current map and
// the message window over it, wait for the refresh, present; after a
// press of F12, write the frame presented as a screenshot and say so.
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
