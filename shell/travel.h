// Going from map to map: the arrival on a map, the exits the player walks
// onto, and the moves scripts ask for, made when the world step or the
// conversation that asked has ended (shell/requests.h).
#pragma once

#include "common/shortstring.h"
#include "shell/game.h"

// The start-up's arrival on the first map, once it is loaded: its tune
// starts, MapFile names it, its player (when it has one) counts as put
// where it stands, and its "#on_enter" block runs. The camera is left alone.
void ArriveAtStart(Game& game, const Str255& file);

// Goes to the map: enters it (loading it on its first use; a failure is
// fatal), puts its player at the place standing still and facing as the
// player faced, moves the camera by the player's rules, sets the palette of
// its tile set, starts its tune (unless that plays already), names it in
// MapFile (by the name it was first used under) and runs its "#on_enter"
// block. A map without an actor of class "Player" is refused with a
// FatalError. A move to a file outside the game folder, or to a layer the
// map lacks, is not made: a line on standard error says why, the game
// stays where it is, and the result is false.
bool TravelTo(Game& game, const MapMove& move);

// Where the player of the current map stands, or none without a player:
// taken before a world step for TakeSpotOrExitWalkedOnto.
std::optional<PlayerPlace> PlayerPlaceNow(Game& game);

// At the end of a world step in which no script asked to leave: when the
// player's own move during the step (it stood at `before`) has ended on a
// spot with an "#on_step" block, runs that block, and then, when the player
// stands on an exit of the current map, goes through it. A move that the
// block asks for is made instead of the exit, and a load it asks for or a
// player it puts elsewhere takes no exit (the load is the caller's). An
// exit or a spot where the player was put waits until the player has moved
// off it, and so does an exit whose move is not made.
void TakeSpotOrExitWalkedOnto(Game& game, const std::optional<PlayerPlace>& before);

// Makes the move GoToMap asked for, if any (CarryOutRequests).
void MakeAskedMove(Game& game);

// Notes that the actor was put at its place, when it is the player of the
// current map, so that an exit there waits.
void NotePut(Game& game, const Actor& actor);

// Sets the display's palette from the map's tile set picture.
void SetTileSetPalette(const TileMap& map);

// Starts the map's tune when it names one; a tune of the same file that
// plays already goes on. Every arrival and a loaded game call it.
void PlayMapMusic(Game& game, const TileMap& map);

// The player of the game's current map (its first actor of class
// "Player"), or none.
Actor* CurrentPlayer(Game& game);
