// The one place where the moves, loads and saves scripts ask for are made.
#include "shell/requests.h"

#include "shell/savegame.h"
#include "shell/travel.h"

void CarryOutRequests(Game& game, bool worldStepEnded) {
  bool loaded = false;
  if (game.AskedLoad) {
    MakeAskedSaves(game);
    loaded = MakeAskedLoad(game);
  }
  if (game.AskedMove) MakeAskedMove(game);
  else if (worldStepEnded && !loaded) TakeExitWalkedOnto(game);
  MakeAskedSaves(game);
}
