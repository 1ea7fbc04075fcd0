// Saved games: gathered from the game, checked against its maps, put back.
#include "shell/savegame.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/gamepath.h"
#include "deffile/texthelp.h"
#include "input/keyboard.h"
#include "script/engine.h"
#include "shell/engine.h"
#include "shell/message.h"
#include "shell/travel.h"
#include "video/pcx.h"
#include "video/screen.h"
#include "world/tilemap.h"

namespace {

// Reports a refusal or failure: the note on screen, the whole reason on
// standard error.
void Refuse(Game& game, const std::string& file, const SaveFault& fault) {
  ShowMessage(game, game.Messages.Text(fault.message));
  std::fprintf(stderr, "%s: %s: %s\n", game.Program, file.c_str(), fault.reason.c_str());
}

SavedPlace SavedOf(std::int32_t x, std::int32_t y, std::uint8_t layer) { return {x, y, layer}; }

// The cut picture a tile slot shows now, by its slot; none for no picture.
std::optional<std::uint8_t> ShownSlot(const TileMap& map, const Image* image) {
  for (int slot = 0; slot < kSheetSlots; ++slot) {
    if (image && map.TileImages[slot].get() == image) return static_cast<std::uint8_t>(slot);
  }
  return std::nullopt;
}

SavedActor GatherActor(const Actor& a) {
  return {SavedOf(a.X, a.Y, a.Layer), a.Dx, a.Dy, a.Frame, a.Facing, a.StepCount, a.Vars, a.Shown};
}

SavedMap GatherMap(const std::string& name, const TileMap& map) {
  SavedMap saved;
  saved.file = name;
  saved.width = map.Width;
  saved.height = map.Height;
  saved.layers = map.Layers;
  saved.visible = map.Visible;
  if (map.CellsChanged) saved.cells = map.Cells;
  for (const Actor& actor : map.Actors.Members) saved.actors.push_back(GatherActor(actor));
  for (int i = 0; i < kAnimSlotCount; ++i) {
    const TileAnim& anim = map.Anims[kFirstAnimSlot + i];
    saved.anims[i] = {static_cast<std::uint32_t>(anim.current), anim.countdown,
                      ShownSlot(map, map.Tiles[kFirstAnimSlot + i])};
  }
  return saved;
}

void GatherScript(SaveData& save) {
  ScriptEngine& engine = GlobalScriptEngine();
  CopyValue(save.lastResult, engine.LastResult());
  engine.Variables().ForEach([&save](std::string_view name, const ScriptValue& value) {
    save.variables.push_back({std::string(name), value});
  });
}

// ---- checking a save against the game

// A map of the save as it will be put back: one the game holds, or one
// loaded for the save.
struct StagedMap {
  TileMap* running = nullptr;
  std::unique_ptr<TileMap> fresh;
  TileMap& Map() { return fresh ? *fresh : *running; }
};

// A save checked whole, with everything it needs at hand.
struct StagedLoad {
  SaveData data;
  std::vector<StagedMap> maps;  // as data.maps
  Palette palette{};            // of the current map's tile set
};

// Thrown while a save is checked.
struct Refusal {
  SaveFault fault;
};

// Loads a map the game has not entered (or changed since), with its
// directives run on a scratch script engine: the game's variables come
// from the save.
std::unique_ptr<TileMap> LoadApart(const std::string& file) {
  struct ScratchEngine {
    std::unique_ptr<ScriptEngine> game = SwapScriptEngine(std::make_unique<ScriptEngine>());
    ~ScratchEngine() { SwapScriptEngine(std::move(game)); }
  } scratch;
  auto map = std::make_unique<TileMap>();
  try {
    LoadMap(*map, file);
  } catch (const FatalError& e) {
    throw Refusal{{Word::SaveForOtherMaps, e.what()}};
  }
  return map;
}

void CheckFits(const TileMap& map, const SavedMap& saved) {
  auto refuse = [&saved](const std::string& why) {
    throw Refusal{{Word::SaveForOtherMaps, saved.file + ": " + why}};
  };
  if (map.Width != saved.width || map.Height != saved.height || map.Layers != saved.layers) {
    refuse("the map's size or layer count differs from the save's");
  }
  if (map.Actors.Members.size() != saved.actors.size())
    refuse("the map's actors differ from the save's");
  for (int i = 0; i < kAnimSlotCount; ++i) {
    std::size_t frames = map.Anims[kFirstAnimSlot + i].frames.size();
    if (saved.anims[i].current >= std::max<std::size_t>(frames, 1))
      refuse("the map's tile animations differ from the save's");
  }
}

StagedMap StageMap(Game& game, const SavedMap& saved) {
  StagedMap staged;
  staged.running = game.Maps.Find(saved.file);
  // A map changed since it was loaded no longer has the file's cells.
  if (!staged.running || staged.running->CellsChanged) {
    staged.running = nullptr;
    staged.fresh = LoadApart(saved.file);
  }
  CheckFits(staged.Map(), saved);
  return staged;
}

SaveData ReadSlot(int slot) {
  std::string file = SlotFileName(slot);
  if (!FileExists(file)) throw Refusal{{Word::NoSavedGame, "no such file"}};
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadFileBytes(file, {kMaxSaveBytes, "a saved game"});
  } catch (const FatalError& e) {
    throw Refusal{{Word::SaveUnreadable, e.what()}};
  }
  SaveReadResult read = ReadSaveText({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  if (!read.data) throw Refusal{read.fault};
  return std::move(*read.data);
}

// Refuses a save whose maps name one file twice (two links to one file):
// the reader has already made every name's spelling one.
void CheckOneBlockPerFile(const SaveData& data) {
  std::set<FileNode> nodes;
  for (const SavedMap& saved : data.maps) {
    std::optional<FileNode> node = IdentifyGameFile(*GamePath(saved.file)).node;
    if (node && !nodes.insert(*node).second)
      throw Refusal{{Word::SaveForOtherMaps, saved.file + ": a second name of a map the save holds"}};
  }
}

StagedLoad Stage(Game& game, int slot) {
  StagedLoad staged{ReadSlot(slot), {}, {}};
  CheckOneBlockPerFile(staged.data);
  TileMap* current = nullptr;
  for (const SavedMap& saved : staged.data.maps) {
    staged.maps.push_back(StageMap(game, saved));
    if (saved.file == staged.data.current) current = &staged.maps.back().Map();
  }
  const SaveData& data = staged.data;
  if (data.move && !FileExists(*GamePath(data.move->file)))
    throw Refusal{{Word::SaveForOtherMaps, data.move->file + ": no such file"}};
  try {
    LoadPalette(staged.palette, current->TileSetFileName.view());
  } catch (const FatalError& e) {
    throw Refusal{{Word::SaveForOtherMaps, e.what()}};
  }
  return staged;
}

// Stages the slot's save, reporting a refusal; none when refused.
std::optional<StagedLoad> TryStage(Game& game, int slot) {
  try {
    return Stage(game, slot);
  } catch (const Refusal& refusal) {
    Refuse(game, SlotFileName(slot), refusal.fault);
  } catch (const std::bad_alloc&) {
    Refuse(game, SlotFileName(slot), {Word::SaveUnreadable, "out of memory"});
  }
  return std::nullopt;
}

// ---- putting a checked save back

void ApplyActor(Actor& a, const SavedActor& s) {
  a.X = s.place.x;
  a.Y = s.place.y;
  a.Layer = s.place.layer;
  a.Dx = s.dx;
  a.Dy = s.dy;
  a.Frame = s.frame;
  a.Facing = s.facing;
  a.StepCount = s.stepCount;
  a.Vars = s.vars;
  a.Shown = s.shown;
}

void ApplyMap(TileMap& map, const SavedMap& saved) {
  if (saved.cells) map.Cells = *saved.cells;
  map.CellsChanged = saved.cells.has_value();
  map.Visible = saved.visible;
  auto actor = map.Actors.Members.begin();
  for (const SavedActor& s : saved.actors) ApplyActor(*actor++, s);
  for (int i = 0; i < kAnimSlotCount; ++i) {
    TileAnim& anim = map.Anims[kFirstAnimSlot + i];
    anim.current = saved.anims[i].current;
    anim.countdown = saved.anims[i].countdown;
    const auto& shows = saved.anims[i].shows;
    map.Tiles[kFirstAnimSlot + i] = shows ? map.TileImages[*shows].get() : nullptr;
  }
}

// Every variable the game has and the save lacks reads 0 again, as one
// never set; the save's get their values.
void ApplyScript(const SaveData& data) {
  ScriptEngine& engine = GlobalScriptEngine();
  std::vector<std::string> names;
  engine.Variables().ForEach(
      [&names](std::string_view name, const ScriptValue&) { names.emplace_back(name); });
  for (const std::string& name : names) engine.FindVariable(name) = MakeNumber(0);
  for (const SavedVariable& v : data.variables) CopyValue(engine.FindVariable(v.name), v.value);
  CopyValue(engine.LastResult(), data.lastResult);
}

void ApplyGame(Game& game, const SaveData& data) {
  game.TickPhase = data.tickPhase;
  if (game.Sound.Muted() != data.muted) game.Sound.ToggleMute();
  CameraX = data.cameraX;
  CameraY = data.cameraY;
  game.PutAt = data.putAt;
  game.AskedMove.reset();
  if (data.move)
    game.AskedMove = MapMove{Str255(data.move->file), data.move->place.x, data.move->place.y,
                             data.move->place.layer};
  game.AskedLoad.reset();
}

void Apply(Game& game, StagedLoad& staged) {
  const SaveData& data = staged.data;
  MapSet maps;
  for (std::size_t i = 0; i < data.maps.size(); ++i) {
    StagedMap& map = staged.maps[i];
    ApplyMap(map.Map(), data.maps[i]);
    maps.Add(data.maps[i].file,
             map.fresh ? std::move(map.fresh) : game.Maps.Take(data.maps[i].file));
  }
  maps.Enter(data.current);
  game.Maps = std::move(maps);
  ApplyScript(data);
  ApplyGame(game, data);
  SetPalette(staged.palette);
  PlayMapMusic(game, game.Maps.Current());
}

// A whole number 0 to 9; none otherwise.
std::optional<int> SlotArg(const ScriptArgs& args) {
  return args.size() == 1 ? RangeArg(args[0], 0, kSaveSlots - 1) : std::nullopt;
}

void SaveGameOf(Game& game, ScriptValue& result, ScriptArgs args) {
  std::optional<int> slot = SlotArg(args);
  result = MakeNumber(slot && SaveToSlot(game, *slot) ? 1 : 0);
}

void LoadGameOf(Game& game, ScriptValue& result, ScriptArgs args) {
  std::optional<int> slot = SlotArg(args);
  bool loads = slot && CheckSlot(game, *slot);
  if (loads) game.AskedLoad = *slot;
  result = MakeNumber(loads ? 1 : 0);
}

void SaveExistsOf(Game&, ScriptValue& result, ScriptArgs args) {
  std::optional<int> slot = SlotArg(args);
  result = MakeNumber(slot && FileExists(SlotFileName(*slot)) ? 1 : 0);
}

constexpr GameFunction kFunctions[] = {
    {"SaveGame", SaveGameOf}, {"LoadGame", LoadGameOf}, {"SaveExists", SaveExistsOf}};

}  // namespace

std::string SlotFileName(int slot) { return "SAVE" + std::to_string(slot) + ".SAV"; }

SaveData GatherSave(Game& game) {
  SaveData save;
  save.current = game.Maps.CurrentName();
  for (const MapSet::Entry& entry : game.Maps.Entries())
    save.maps.push_back(GatherMap(entry.name, *entry.map));
  save.tickPhase = game.TickPhase;
  save.muted = game.Sound.Muted();
  save.cameraX = CameraX;
  save.cameraY = CameraY;
  save.putAt = game.PutAt;
  if (game.AskedMove) {
    const MapMove& move = *game.AskedMove;
    save.move = SavedMove{move.file.str(), SavedOf(move.x, move.y, move.layer)};
  }
  GatherScript(save);
  return save;
}

bool SaveToSlot(Game& game, int slot) {
  std::string file = SlotFileName(slot);
  // The first map's own directives run before it is current.
  if (!game.Maps.HasCurrent()) {
    Refuse(game, file, {Word::GameNotSaved, "no map has been entered yet"});
    return false;
  }
  try {
    std::string text = WriteSaveText(GatherSave(game));
    // Only what the reader takes back is written.
    if (text.size() > kMaxSaveBytes) {
      Refuse(game, file,
             {Word::GameNotSaved, "the save would be larger than " + std::to_string(kMaxSaveBytes) +
                             " bytes, more than a save may hold"});
      return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    WriteFileSafely(file, std::vector<std::uint8_t>(bytes, bytes + text.size()));
    return true;
  } catch (const FatalError& e) {
    Refuse(game, file, {Word::GameNotSaved, e.what()});
  } catch (const std::bad_alloc&) {
    Refuse(game, file, {Word::GameNotSaved, "out of memory"});
  }
  return false;
}

bool CheckSlot(Game& game, int slot) { return TryStage(game, slot).has_value(); }

bool LoadFromSlot(Game& game, int slot) {
  std::optional<StagedLoad> staged = TryStage(game, slot);
  if (!staged) return false;
  Apply(game, *staged);
  MakeAskedMove(game);
  return true;
}

bool MakeAskedLoad(Game& game) {
  if (!game.AskedLoad) return false;
  int slot = *game.AskedLoad;
  game.AskedLoad.reset();
  return LoadFromSlot(game, slot);
}

void CheckSaveKeys(Game& game) {
  if (Pressed(kKeyF5, game.SaveKeyHeld) && SaveToSlot(game, 0)) ShowMessage(game, game.Messages.Text(Word::GameSaved));
  if (Pressed(kKeyF9, game.LoadKeyHeld) && LoadFromSlot(game, 0)) ShowMessage(game, game.Messages.Text(Word::GameLoaded));
}

SaveFunctions::SaveFunctions(Game& game) : GameFunctions(game, kFunctions) {}
