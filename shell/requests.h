// What scripts ask of the game beyond the current map: a move to another
// map (GoToMap), a load (LoadGame) and the saves asked for inside a world
// step (SaveGame). They are noted in the game when asked and carried out
// here, at the points where the world may change: the end of a world step,
// the end of a Space conversation, each line of the maker's console, and
// after a save is loaded (which holds the move it was saved with). A new
// source of requests calls it too.
#pragma once

#include "shell/game.h"

// Carries out what the game holds asked for, in this order: a load (the
// saves asked for are taken first, so that they hold the game before it);
// then the move asked for, which the load replaced with its own; then the
// saves asked for. What is asked while they are carried out (an arrival's
// "#on_enter") waits for the next point.
void CarryOutRequests(Game& game);

// CarryOutRequests at the end of a world step, at whose start the player
// stood at `before`: when neither a load nor a move was asked, the spot or
// the exit the player walked onto is taken (TakeSpotOrExitWalkedOnto) in
// the move's place, and a load that a spot's "#on_step" asks for is made
// after the saves.
void CarryOutStepRequests(Game& game, const std::optional<PlayerPlace>& before);
