// The overlay's line: what it says and where it is drawn.
#include "shell/overlay.h"

#include <algorithm>
#include <cstdio>

#include "input/keyboard.h"
#include "script/engine.h"
#include "script/value.h"
#include "shell/game.h"
#include "shell/travel.h"
#include "ui/window.h"
#include "video/font.h"
#include "world/actor.h"
#include "world/pixel.h"

namespace {

// Counts frames and world steps and turns them into rates about once per second of game time, for
// a line drawn over the picture. CountWorldStep and CheckOverlayKey fill the counters in
// game.Overlay, which OverlayLine reads for DrawOverlay. Counting goes on while the line is
// hidden.
constexpr int kLineRows = 10;  // the band the line is drawn on
constexpr std::int64_t kMsPerSecond = 1000;

}  // namespace

void CountWorldStep(Game& game) { ++game.Overlay.steps; }

void CheckOverlayKey(Game& game) {
  OverlayState& overlay = game.Overlay;
  if (Pressed(kKeyF2, overlay.keyHeld)) overlay.shown = !overlay.shown;
  ++overlay.refreshes;
  // The next second starts at this frame, so one closed at 1010 ms is followed by one closing at
  // 2010 or later.
  if (game.ElapsedMs - overlay.secondStart >= kMsPerSecond) {
    overlay.refreshesPerSecond = overlay.refreshes;
    overlay.stepsPerSecond = overlay.steps;
    overlay.refreshes = 0;
    overlay.steps = 0;
    overlay.secondStart = game.ElapsedMs;
  }
}

std::string OverlayLine(Game& game) {
  std::string line = game.Maps.CurrentName();
  // Without a player, the cell and layer are left out.
  if (const Actor* player = CurrentPlayer(game)) {
    line += " " + std::to_string(CellOf(player->X)) + "," + std::to_string(CellOf(player->Y)) +
            "," + std::to_string(player->Layer);
  }
  char clock[64];
  // Tenths are cut, not rounded: 2450 ms gives 2 and 450 / 100 = 4, so 2.4s.
  std::snprintf(clock, sizeof clock, " %lld.%llds %df %dw",
                static_cast<long long>(game.ElapsedMs / kMsPerSecond),
                static_cast<long long>(game.ElapsedMs % kMsPerSecond / 100),
                game.Overlay.refreshesPerSecond, game.Overlay.stepsPerSecond);
  line += clock;
  for (const std::string& name : game.Options.watch) {
    const ScriptEngine& engine = GlobalScriptEngine();
    line += " " + name + "=" +
            (engine.HasVariable(name) ? ToText(GlobalScriptEngine().FindVariable(name)).str()
                                      : std::string("?"));
  }
  return line;
}

void DrawOverlay(Game& game) {
  if (!game.Overlay.shown) return;
  // Must come before the text, which it would otherwise wipe out.
  std::fill(ScreenBuffer.begin(), ScreenBuffer.begin() + kLineRows * kScreenWidth, 0);
  DrawText(1, 1, kDefaultTextColour, Str255(OverlayLine(game)));
}
