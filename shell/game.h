// The game a run of the engine plays: everything one running game owns,
// which the shell's modules act on. The machine's shared objects
// (ScreenBuffer, KeyState, TickCount, the skin, the script engine) stay
// with the modules that own them.
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/filewatch.h"
#include "common/shortstring.h"
#include "common/words.h"
#include "deffile/deftree.h"
#include "sound/soundboard.h"
#include "talk/conversation.h"
#include "ui/window.h"
#include "world/actor.h"
#include "world/mapset.h"
#include "world/savefile.h"

constexpr int kSaveSlots = 10;  // slots 0 to 9

// Milliseconds of game time that a timer tick stands for.
constexpr std::int64_t kMsPerTick = 10;

// A move of the player: the map definition file gone to, as written, and
// the place its player is put.
struct MapMove {
  Str255 file;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t layer = 0;
};

// A place of the player's actor on its map, as a save keeps it.
using PlayerPlace = SavedPlace;

// What the message window shows, and for how many more refreshes.
struct GameMessage {
  Str255 text;
  int refreshesLeft = 0;
};

// What the message window says of a picture: the word, and the file it
// names.
struct ScreenshotNote {
  Word word = Word::ScreenshotTaken;
  std::string file;
};

// The screenshot key as its watch on the keyboard's bytes left it.
struct ScreenshotKey {
  bool pressed = false;                // a press not yet taken by the frame loop
  bool atOnce = false;                 // presses are taken as they come (ScreenshotsAtOnce)
  std::optional<ScreenshotNote> note;  // of the last picture taken so, not yet taken
};

// What the maker's console (console.h) holds between its openings.
struct ConsoleState {
  std::vector<std::string> history;  // the lines run, oldest first
  bool historyRead = false;          // CONSOLE.TXT has been read
  std::deque<std::string> shown;     // the last lines typed and answers
};

// The maker's overlay (overlay.h): shown or not, and its rates.
struct OverlayState {
  bool shown = false;
  bool keyHeld = false;          // F2 as the last frame saw it
  std::int64_t secondStart = 0;  // ElapsedMs where the second being counted began
  int refreshes = 0;             // counted in that second so far
  int steps = 0;
  int refreshesPerSecond = 0;  // of the last whole second
  int stepsPerSecond = 0;
};

// The maker's reload (reload.h): the watch over the game's files and F8.
struct ReloadState {
  std::unique_ptr<FileWatch> watch;  // none outside the maker's mode
  bool restartKeyHeld = false;       // F8 as the last frame saw it
  // Each map's cells as its files gave them when it was loaded, so that a
  // reload keeps only the cells the game changed.
  std::map<std::string, std::vector<std::uint8_t>> fileCells;
};

// Options of a run (start_options.h): the maker's, and the translation.
struct StartOptions {
  // The place the game is entered at right after start-up, as GoToMap
  // enters it; the layer is the map's Player actor's unless given.
  std::optional<MapMove> start;
  bool startLayerGiven = false;
  // Variables set after the first map's load, before its arrival runs.
  std::vector<std::pair<std::string, std::string>> sets;
  std::optional<int> load;         // the slot loaded at start-up, as F9 loads slot 0
  bool debug = false;              // the maker's mode: console, overlay, reload
  std::vector<std::string> watch;  // the variables the overlay shows
  // The translation --lang asks for; none leaves the choice to the
  // platform's preferred languages.
  std::optional<std::string> language;
};

// Not copied: its maps and the player's controller refer to the game itself.
struct Game {
  Game() = default;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  const char* Program = "engine";  // the name the program's reports start with
  // The controllers actors are bound to as their maps are read; "Player"
  // is registered at start-up. Declared before Maps, which uses it.
  ControllerRegistry Controllers;
  MapSet Maps{&Controllers};   // the maps entered so far; "MAP1.DEF" first
  DefTree TalkTree;            // WHAT.TLK, read at start-up, run whenever Space is pressed
  FramedWindow MessageWindow;  // at x 6, y 160, 308 by 32, placed at start-up
  // Map pixel shown at the view's top-left corner.
  std::int32_t CameraX = 0;
  std::int32_t CameraY = 0;
  // How the game's conversations reach the player: the console until
  // start-up switches it to the window.
  Presentation TalkPresentation = kConsolePresentation;
  // DEBUG.INF while the game runs (talk_target.h), or none.
  std::FILE* DebugLog = nullptr;
  ScreenshotKey Screenshots;  // F12 (screenshot.h)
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
  ReloadState Reload;        // the watch over the game's files and F8, with --debug
};
