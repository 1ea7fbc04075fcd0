// The player's controller: arrow keys walk the actor cell by cell, the
// camera follows it, and roofs hide the layers above it.
#pragma once

#include "shell/game.h"
#include "world/actor.h"

// Drives the actor of each "#actor" whose Class is "Player", once per world
// step: the actor step, cell alignment, the game's camera centred on the
// actor and kept on the map, the arrow keys, the wall and actor test,
// stairs, and the roof test. Assumes the actor's Map is set (checked in
// debug builds).
void PlayerControl(Game& game, Actor& actor);

// PlayerControl on the game, as the game registers it under "Player" before
// its first map is loaded.
ActorController PlayerController(Game& game);

// Centres the game's camera on the actor and keeps it on the actor's map,
// as the player's control does on every step; on a map with CentreSmallMap,
// a side of the map smaller than the view is centred in the view instead,
// at (Width x 16 - 320) div 2 across or (Height x 16 - 200) div 2 down
// with the whole screen in force. Assumes the actor's Map is set (checked
// in debug builds).
void FollowWithCamera(Game& game, const Actor& actor);
