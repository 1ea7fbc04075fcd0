// Going from map to map: the arrival on a map, the exits the player walks
// onto, and the moves scripts ask for, made when the world step or the
// conversation that asked has ended.
#pragma once

#include <cstdint>
#include <optional>

#include "common/shortstring.h"
#include "world/savefile.h"

struct Actor;
struct Game;
struct TileMap;

// A move of the player: the map definition file gone to, as written, and
// the place its player is put.
struct MapMove {
  Str255 file;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t layer = 0;
};

// A place of the player's actor on its map, as a save keeps it.
using PlayerPlace = SavedPlace;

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

// Ends a world step: makes the move a script asked for, if any; otherwise,
// when the player has walked onto an exit of the current map, goes
// through it. An exit where the player was put waits until the player
// has moved off it, and so does one whose move is not made.
void EndWorldStep(Game& game);

// After a conversation: makes the move it asked for, if any.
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
