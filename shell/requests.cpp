// The one place where the moves, loads and saves scripts ask for are made.
#include "shell/requests.h"

#include "shell/savegame.h"
#include "shell/travel.h"

namespace {

// A load asked for, the saves asked for first; whether it was made.
bool CarryOutLoad(Game& game) {
  if (!game.AskedLoad) return false;
  MakeAskedSaves(game);
  return MakeAskedLoad(game);
}

}  // namespace

void CarryOutRequests(Game& game) {
  CarryOutLoad(game);
  MakeAskedMove(game);
  MakeAskedSaves(game);
}

void CarryOutStepRequests(Game& game, const std::optional<PlayerPlace>& before) {
  bool loaded = CarryOutLoad(game);
  if (game.AskedMove) {
    MakeAskedMove(game);
  } else if (!loaded) {
    TakeSpotOrExitWalkedOnto(game, before);
  }
  MakeAskedSaves(game);
  if (!loaded) MakeAskedLoad(game);  // one that a spot's "#on_step" asked for
}
