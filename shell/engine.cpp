// The engine's entry: start-up in its fixed order, the frame loop, and a
// shut-down that also runs, as far as start-up got, when a fatal error or a
// request to quit unwinds to here.
#include "shell/engine.h"

#include <cstdio>
#include <new>

#include "common/fatal.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "platform/platform.h"
#include "script/script.h"
#include "shell/player.h"
#include "shell/talk_target.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"
#include "talk/window_presentation.h"
#include "ui/skin.h"
#include "ui/window.h"
#include "video/font.h"
#include "video/pcx.h"
#include "video/screen.h"
#include "world/actor.h"
#include "world/draw.h"
#include "world/tilemap.h"

std::int32_t CameraX = 0;
std::int32_t CameraY = 0;
std::uint16_t TickPhase = 0;
DefTree TalkTree;
FramedWindow MessageWindow;

namespace {

constexpr std::uint16_t kTickRate = 100;  // timer ticks per second
constexpr int kTicksPerWorldStep = 4;     // 25 world steps per second
constexpr const char* kMapFile = "MAP1.DEF";
constexpr const char* kTalkFile = "WHAT.TLK";

// The one map of the game, loaded at start-up and kept for the whole run.
TileMap GameMap;

void StepWorld() { WorldStep(GameMap); }

// Space runs the global conversation; the loop then waits for Space to be
// let go and drops the ticks counted meanwhile, so that the world does not
// jump ahead by the conversation's length.
void TalkOnSpace() {
  RunConversation(TalkTree);
  WaitUntilReleased(kKeySpace);
  TickCount = 0;
}

// The map with everything it names, then the palette of its tile set.
// "Player" is registered first: actors are bound to their controllers as
// they are read.
void LoadWorld() {
  RegisterController(PlayerControl, "Player");
  LoadMap(GameMap, kMapFile);
  Palette palette{};
  LoadPalette(palette, GameMap.TileSetFileName.view());
  SetPalette(palette);
}

// What start-up has changed in the machine, so that shut-down undoes
// exactly that much.
struct MachineState {
  bool display = false;
  bool keyboard = false;
  bool timer = false;
  bool debugLog = false;
};

MachineState Machine;

// Undoes start-up in the shut-down order: timer, keyboard, display.
void Restore(MachineState& machine) {
  if (machine.timer) RemoveTimer();
  machine.timer = false;
  if (machine.keyboard) RemoveKeyboard();
  machine.keyboard = false;
  if (machine.display) SetTextMode();
  machine.display = false;
}

// The script scanner's fatal stop exits the program at once: the machine
// is put back first.
void RestoreBeforeScriptStop() { Restore(Machine); }

// SIGINT, SIGTERM and the window's close end the program in order also
// while a file's own loop runs in a walk or a conversation.
void StayStoppable() {
  platform::CatchStopSignals();
  SetWalkPoll(platform::PollQuit);
  SetTalkPoll(platform::PollQuit);
}

void InitModules() {
  StayStoppable();
  SetScriptStopHook(RestoreBeforeScriptStop);
  InitSkinModule();
  UseConsolePresentation();
}

void PlaceMessageWindow() {
  MessageWindow = FramedWindow();
  MessageWindow.x = 6;
  MessageWindow.y = 160;
  MessageWindow.w = 308;
  MessageWindow.h = 32;
}

void StartUp(MachineState& machine) {
  InitModules();
  SetGraphicsMode();
  machine.display = true;
  LoadFont("FONT.BIN");
  InstallKeyboard();
  machine.keyboard = true;
  LoadWorld();
  UseWindowedPresentation();
  LoadTalkFile(TalkTree, kTalkFile);
  PlaceMessageWindow();
  CameraX = 0;
  CameraY = 0;
  InstallTimer(kTickRate);
  machine.timer = true;
  TickPhase = 0;
  CreateDebugLog();
  machine.debugLog = true;
}

// The debug log is closed first; a failure to close it is fatal like any
// other, and the rest of the machine is then put back by the error path.
// After an error the log is left to the process end: every line was
// flushed as it was written.
void ShutDown(MachineState& machine) {
  if (machine.debugLog) {
    machine.debugLog = false;
    CloseDebugLog();
  }
  Restore(machine);
}

void Report(const char* text) { std::fprintf(stderr, "engine: %s\n", text); }

}  // namespace

void ProcessTicks(std::int32_t n, const TickActions& actions) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (TickPhase % kTicksPerWorldStep == 0 && actions.worldStep) actions.worldStep();
    if (KeyState[kKeySpace] && actions.onSpace) actions.onSpace();
    TickPhase = static_cast<std::uint16_t>(TickPhase + 1);
  }
}

void FrameLoop(const TickActions& actions) {
  while (!KeyState[kKeyEscape]) {
    ProcessTicks(TickCount.exchange(0), actions);
    ClearBuffer(ScreenBuffer);
    DrawMap(CameraX, CameraY, GameMap);
    WaitRetrace();
    CopyToScreen(ScreenBuffer);
  }
}

int RunEngine() {
  Machine = MachineState();
  try {
    try {
      StartUp(Machine);
      FrameLoop(TickActions{StepWorld, TalkOnSpace});
    } catch (const platform::QuitRequested&) {
      // The window was closed: shut down as after Escape.
    }
    ShutDown(Machine);
    return 0;
  } catch (const FatalError& e) {
    Restore(Machine);
    Report(e.what());
  } catch (const std::bad_alloc&) {
    Restore(Machine);
    Report("out of memory");
  }
  return 1;
}
