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
#include "shell/player.h"
#include "video/font.h"
#include "video/pcx.h"
#include "video/screen.h"
#include "world/actor.h"
#include "world/draw.h"
#include "world/tilemap.h"

std::int32_t CameraX = 0;
std::int32_t CameraY = 0;
std::uint16_t TickPhase = 0;

namespace {

constexpr std::uint16_t kTickRate = 100;  // timer ticks per second
constexpr int kTicksPerWorldStep = 4;     // 25 world steps per second
constexpr const char* kMapFile = "MAP1.DEF";

// The one map of the game, loaded at start-up and kept for the whole run.
TileMap GameMap;

void StepWorld() { WorldStep(GameMap); }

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
};

void StartUp(MachineState& machine) {
  SetGraphicsMode();
  machine.display = true;
  LoadFont("FONT.BIN");
  InstallKeyboard();
  machine.keyboard = true;
  LoadWorld();
  CameraX = 0;
  CameraY = 0;
  InstallTimer(kTickRate);
  machine.timer = true;
  TickPhase = 0;
}

// Undoes start-up in the shut-down order: timer, keyboard, display.
void Restore(MachineState& machine) {
  if (machine.timer) RemoveTimer();
  machine.timer = false;
  if (machine.keyboard) RemoveKeyboard();
  machine.keyboard = false;
  if (machine.display) SetTextMode();
  machine.display = false;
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
  MachineState machine;
  try {
    try {
      StartUp(machine);
      FrameLoop(TickActions{StepWorld, nullptr});
    } catch (const platform::QuitRequested&) {
      // The window was closed: shut down as after Escape.
    }
    Restore(machine);
    return 0;
  } catch (const FatalError& e) {
    Restore(machine);
    Report(e.what());
  } catch (const std::bad_alloc&) {
    Restore(machine);
    Report("out of memory");
  }
  return 1;
}
