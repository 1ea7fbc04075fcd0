// The player's controller: arrow keys walk the actor cell by cell, the
// camera follows it, and roofs hide the layers above it.
#pragma once

#include "world/actor.h"

// Drives the actor of each "#actor" whose Class is "Player", once per world
// step: the actor step, cell alignment, the camera centred on the actor
// and kept on the map, the arrow keys, the wall and actor test, stairs,
// and the roof test. Registered by the shell under "Player" before the map
// is loaded. Assumes the actor's Map is set (checked in debug builds).
void PlayerControl(Actor& actor);

// Centres the camera on the actor and keeps it on the actor's map, as the
// player's control does on every step. Assumes the actor's Map is set
// (checked in debug builds).
void FollowWithCamera(const Actor& actor);
