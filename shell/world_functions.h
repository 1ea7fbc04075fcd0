// The script functions with which a game changes its world: GetCell,
// SetCell, ShowActor, PlaceActor and GoToMap. They act on the game's
// current map; a call with the wrong number or kinds of arguments gives
// the empty text.
#pragma once

#include "shell/game_functions.h"

// Installs the five functions on the program's script engine, acting on
// the game, for as long as the object lives; removes them when it goes.
class WorldFunctions : public GameFunctions {
 public:
  explicit WorldFunctions(Game& game);
};
