// Saved games: the game's state gathered into a save and put back from
// one, the ten slots SAVE0.SAV to SAVE9.SAV in the game's folder, the
// script functions SaveGame, LoadGame and SaveExists, and the keys F5
// (save to slot 0) and F9 (load it). A save is checked whole, against the
// game's own maps, before anything of the running game is replaced; a
// refused or failed one is a note in the message window and the whole
// reason on standard error, and the game goes on as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "shell/game.h"
#include "shell/game_functions.h"
#include "world/savefile.h"

// The file of the slot: "SAVE0.SAV" to "SAVE9.SAV".
std::string SlotFileName(int slot);

// Loads the map on a scratch script engine, so that its directives leave
// the game's variables alone; for a map the game has not entered (or has
// changed since), and for checks made before the game starts. Its actors
// are bound to the game's controllers.
std::unique_ptr<TileMap> LoadMapApart(const Game& game, const std::string& file);

// Everything the game's future depends on, as a save holds it. Its clock
// is that of the next tick: a save taken during a tick counts that tick as
// over, and a load made during one sets the clock back by it.
SaveData GatherSave(Game& game);

// Writes the game to the slot's file, replacing it safely. True on
// success; a failure is reported and the old file stays.
bool SaveToSlot(Game& game, int slot);

// Reads and checks the slot's save against the game; true when it would
// load. A refusal is reported. Nothing of the game changes.
bool CheckSlot(Game& game, int slot);

// Why the slot's save would not load on the game ("SAVE3.SAV: reason"),
// reporting nothing; none when it would. Nothing of the game changes.
std::optional<std::string> RefuseSlot(Game& game, int slot);

// Reads, checks and puts back the slot's save; the change of map it holds,
// if any, is then the move asked for (CarryOutRequests makes it). True on
// success; a refusal is reported and the game goes on unchanged.
bool LoadFromSlot(Game& game, int slot);

// Loads the save LoadGame asked for, if any (CarryOutRequests). True when
// a save was loaded.
bool MakeAskedLoad(Game& game);

// Writes the saves SaveGame asked for inside a world step, each failure
// reported as SaveToSlot reports it (CarryOutRequests).
void MakeAskedSaves(Game& game);

// Once per frame, outside conversations: F5 just pressed saves to slot 0,
// F9 just pressed loads it, each confirmed in the message window. True when
// a save was loaded, whose requests are then to be carried out.
bool CheckSaveKeys(Game& game);

// Installs SaveGame, LoadGame and SaveExists on the program's script
// engine, acting on the game, for as long as the object lives. SaveGame
// inside a world step (from "#on_move", or a conversation that Ctrl
// started there) is taken when the step has ended, so that every actor
// has stepped; elsewhere at once.
class SaveFunctions : public GameFunctions {
 public:
  explicit SaveFunctions(Game& game);
};
