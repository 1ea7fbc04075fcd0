// The saved-game file: what a save holds, written as text in the engine's
// block syntax and read back by a reader of its own that checks every
// line, every number's range and the file's whole shape before it gives
// anything. This module is the one home of the format's keys and limits.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/words.h"
#include "script/value.h"
#include "world/actor.h"
#include "world/tilemap.h"

constexpr int kSaveVersion = 1;  // the version this engine writes and reads
// The largest save file read: every cell of the largest map as runs of one.
constexpr std::size_t kMaxSaveBytes = std::size_t{1} << 28;
constexpr int kAnimSlotCount = kLastAnimSlot - kFirstAnimSlot + 1;
// An effect's time left longer than this is refused: it is more than any
// sound file lasts, and far from the end of the game's 64-bit clock.
constexpr std::int64_t kLongestEffectMs = std::int64_t{1} << 52;

// A place on a map: a map pixel and a layer.
struct SavedPlace {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t layer = 0;
  bool operator==(const SavedPlace&) const = default;
};

// The state of one actor that the game changes as it plays.
struct SavedActor {
  SavedPlace place;
  std::int16_t dx = 0, dy = 0;  // -1, 0 or 1
  std::uint8_t frame = 0;
  std::uint8_t facing = kFacingDown;
  std::int32_t stepCount = 0;
  std::array<std::int32_t, kActorVars> vars{};
  std::uint8_t shown = 1;
};

// The state of one animated slot: its frame, the steps left on it, and the
// picture slot it shows now (none: no picture).
struct SavedAnim {
  std::uint32_t current = 0;
  std::uint16_t countdown = 0;
  std::optional<std::uint8_t> shows;  // a slot 0..197
};

// One map used: named by its definition file, with the size it must
// still have, and its state.
struct SavedMap {
  std::string file;  // inside the game folder (GamePath), one block per file
  std::uint16_t width = 0, height = 0;
  std::uint8_t layers = 0;
  std::array<std::uint8_t, kMaxLayers> visible{};
  std::optional<std::vector<std::uint8_t>> cells;  // only when changed
  std::vector<SavedActor> actors;                  // in actor order
  std::array<SavedAnim, kAnimSlotCount> anims{};   // slots 198..254
};

// One script variable.
struct SavedVariable {
  std::string name;
  ScriptValue value;
};

// A change of map asked for and not yet made.
struct SavedMove {
  std::string file;
  SavedPlace place;
};

// Everything a saved game holds.
struct SaveData {
  std::string current;  // the map the player is in, by the name of its block
  std::uint16_t tickPhase = 0;
  std::int32_t cameraX = 0, cameraY = 0;
  std::optional<SavedPlace> putAt;  // where the player was put, until it moves off
  std::optional<SavedMove> move;    // made as soon as the save is loaded
  ScriptValue lastResult;
  bool muted = false;  // all sound silenced (the M key)
  // The tune playing, empty for none; none in a save made before the tune
  // was kept (the current map's own tune plays then).
  std::optional<std::string> music;
  // The effects still sounding: the milliseconds each holds its voice for.
  std::vector<std::int64_t> effectsLeftMs;
  std::vector<SavedVariable> variables;  // in creation order
  std::vector<SavedMap> maps;            // in the order of first entry
};

// Why a save was refused: the word for the message window and the whole
// reason for standard error.
struct SaveFault {
  Word message;        // Word::SaveDamaged, ...
  std::string reason;  // "line 12: a cell run goes past the map's end"
};

// What the game has of a map that a save names, as its own files give it.
struct SaveMapShape {
  std::uint16_t width = 0, height = 0;
  std::uint8_t layers = 0;
  std::size_t actors = 0;
  std::array<std::size_t, kAnimSlotCount> animFrames{};  // of slots 198..254; 0: none
};

// The shape of a loaded map, as a save's reader checks a block against it.
SaveMapShape MapShape(const TileMap& map);

// Whether a map's kept state fits a map of the shape, as the reader checks
// a block: the same size, layers and actors, each animated slot at a frame
// it has. The cells of a map of the same size always fit.
bool SaveMapFits(const SavedMap& map, const SaveMapShape& shape);

// The game's answer for a map that a save's block names: the map's shape,
// or why the game has no such map.
struct SaveMapAnswer {
  std::optional<SaveMapShape> shape;
  std::string reason;  // without a shape: "MAP9.DEF: No such file or directory"
};

// Asked for each map block when its name, size and visible layers have
// been read, before anything else of it: the reader builds no block that
// the game's maps cannot hold.
using SaveMapLookup = std::function<SaveMapAnswer(const SavedMap& header)>;

// The save as the text of its file: the version line, then the blocks.
std::string WriteSaveText(const SaveData& save);

// Reads and checks a whole save file against the game's maps, which the
// lookup gives. On success the data, every number in its range, every
// block complete and every map of the shape the game has; otherwise the
// fault ("The save is for other maps." for a map the game lacks or has
// in another shape).
struct SaveReadResult {
  std::optional<SaveData> data;
  SaveFault fault;
};
SaveReadResult ReadSaveText(std::string_view text, const SaveMapLookup& lookup);

// A text as the save stores it, in double quotes: printable bytes as they
// are, except the quote, the backslash and the slash; those and every
// other byte as a backslash and two hex digits. No "//" can appear.
std::string EncodeSaveText(std::string_view text);
// A number as the save stores it: the 64 bits of the double in hex.
std::string EncodeSaveNumber(double number);
