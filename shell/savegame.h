// Saved games: the game's state gathered into a save and put back from
// one, the ten slots SAVE0.SAV to SAVE9.SAV in the folder the engine
// writes into (common/datafolder.h), the script functions SaveGame,
// LoadGame and SaveExists, and the keys F5 (save to slot 0) and F9 (load
// it). A save is checked whole, against the
// game's own maps, before anything of the running game is replaced; a
// refused or failed one is a note in the message window and the whole
// reason on standard error, and the game goes on as it was.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// Each map's cells as its files gave them, by the map's name.
using FileCells = std::map<std::string, std::vector<std::uint8_t>>;

// What LoadOnFreshMaps did: the maps left out, and the cells of the maps
// loaded as their files give them now.
struct FreshLoad {
  std::vector<std::string> misfits;
  FileCells cells;
};

// Puts a save gathered from the game back on maps loaded afresh from
// their files, as the maker's reload does. Every map the save holds and
// the palette of the current one's tile set are loaded before anything of
// the game changes: a file that does not load is a FatalError, and the
// game is as it was. The cells the game changed are kept over the new
// files' (those it left as `before` gives them take the new files'); a map
// whose kept state no longer fits its files is left out, to be entered
// afresh on its next use, and the current map is then kept as its files
// give it.
FreshLoad LoadOnFreshMaps(Game& game, SaveData save, const FileCells& before);

// Every variable of the game reads 0 again, as one never set, and the
// last result is empty, as at start-up.
void ForgetVariables();

// Writes the game to the slot's file, replacing it safely. True on
// success; a failure is reported and the old file stays.
bool SaveToSlot(Game& game, int slot);

// Reads and checks the slot's save against the game; true when it would
// load. A refusal is reported. Nothing of the game changes.
bool CheckSlot(Game& game, int slot);

// Why the slot's save would not load on the game ("SAVE3.SAV: reason"),
// reporting nothing; none when it would. Nothing of the game changes.
std::optional<std::string> RefuseSlot(Game& game, int slot);

// Reads and checks the save file as a load would, against the game's own
// maps read apart from any game that runs (a file offered to the game from
// outside): the refusal, "The save is damaged. (line 3: ...)", or empty
// when it would load. Nothing of a running game changes.
std::string SaveFileFault(const std::string& file);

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
