// A world folder for tests of the engine's own game: every key up, the
// camera at the origin and the player's controller registered, as at the
// start of a game.
#pragma once

#include <initializer_list>

#include "input/keyboard.h"
#include "shell/engine.h"
#include "shell/player.h"
#include "tests/world/world_fixture.h"

class PlayerWorldFolder : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    KeyState.fill(0);
    CameraX = CameraY = 0;
    RegisterController(PlayerControl, "Player");
  }
  // Holds exactly the keys given.
  static void Hold(std::initializer_list<ScanCode> keys) {
    KeyState.fill(0);
    for (ScanCode key : keys) KeyState[key] = 1;
  }
};
