// A world folder for tests of the engine's own game: every key up and the
// player's controller registered, as at the start of a game.
#pragma once

#include <initializer_list>
#include <memory>

#include "input/keyboard.h"
#include "shell/game.h"
#include "shell/player.h"
#include "tests/world/world_fixture.h"

class PlayerWorldFolder : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    KeyState.fill(0);
    controllers_.Register(PlayerController(world_), "Player");
  }
  // Holds exactly the keys given.
  static void Hold(std::initializer_list<ScanCode> keys) {
    KeyState.fill(0);
    for (ScanCode key : keys) KeyState[key] = 1;
  }
  // A game with the player's controller registered, as at start-up.
  static std::unique_ptr<Game> NewGame() {
    auto game = std::make_unique<Game>();
    game->Controllers.Register(PlayerController(*game), "Player");
    return game;
  }
  Game world_;  // the game of map_'s player: its camera
};
