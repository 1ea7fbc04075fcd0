// Saved games: gathered from the game, checked against its maps, put back.
#include "shell/savegame.h"

#include <bitset>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/datafolder.h"
#include "common/fatal.h"
#include "common/fileio.h"
#include "common/gamepath.h"
#include "deffile/texthelp.h"
#include "input/keyboard.h"
#include "script/engine.h"
#include "shell/game.h"
#include "shell/language.h"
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
    // A pointer means nothing in a file, so the picture is saved as its index in TileImages, which
    // ApplyMap turns back into a pointer. A null image matches no slot, even an empty one.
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
  // Unchanged cells are left out: StageMap then supplies a map whose cells are still those of its
  // file.
  if (map.CellsChanged) saved.cells = map.Cells;
  // Actors are saved without a name or key; their order in Members is what pairs them up again in
  // ApplyMap.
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
  // After StageMap exactly one of the two is set: running points into the game's own MapSet, fresh
  // owns a map loaded for this save.
  TileMap* running = nullptr;
  std::unique_ptr<TileMap> fresh;
  TileMap& Map() { return fresh ? *fresh : *running; }
};

// A save checked whole, with everything it needs at hand.
struct StagedLoad {
  SaveData data;
  std::vector<StagedMap> maps;  // as data.maps
  std::set<FileNode> files;     // of the maps staged, while they exist
  Palette palette{};            // of the current map's tile set
};

// Thrown while a save is checked.
struct Refusal {
  SaveFault fault;
};

// Stages the map a save's block names, as the save's reader asks, and
// gives its shape: the game's map when it holds it with the file's cells,
// else the map loaded apart (a map that cannot be loaded: no shape). A
// second name of a file staged already (two links to one file) is
// refused before anything is loaded for it.
SaveMapAnswer StageMap(Game& game, StagedLoad& load, const SavedMap& header) {
  std::optional<FileNode> node = IdentifyGameFile(*GamePath(header.file)).node;
  if (node && !load.files.insert(*node).second)
    return {std::nullopt, header.file + ": a second name of a map the save holds"};
  StagedMap staged;
  staged.running = game.Maps.Find(header.file);
  // A map changed since it was loaded no longer has the file's cells.
  if (!staged.running || staged.running->CellsChanged) {
    staged.running = nullptr;
    try {
      staged.fresh = LoadMapApart(game, header.file);
    } catch (const FatalError& e) {
      return {std::nullopt, e.what()};
    }
  }
  SaveMapShape shape = MapShape(staged.Map());
  load.maps.push_back(std::move(staged));
  return {shape, {}};
}

// Whether nothing at all stands under the name (a link to nothing counts
// as nothing): anything else that is there is read, or refused by name.
bool Absent(const std::string& file) {
  std::error_code error;
  return std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found;
}

// Reads the save file, staging each map it names as the reader comes to
// its block.
void ReadSave(Game& game, const std::string& file, StagedLoad& staged) {
  if (Absent(file)) throw Refusal{{Word::NoSavedGame, "no such file"}};
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadFileBytes(file, {kMaxSaveBytes, "a saved game"}, FileOrigin::kEngine);
  } catch (const FatalError& e) {
    throw Refusal{{Word::SaveUnreadable, e.what()}};
  }
  SaveReadResult read = ReadSaveText(
      {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
      [&game, &staged](const SavedMap& header) { return StageMap(game, staged, header); });
  if (!read.data) throw Refusal{read.fault};
  staged.data = std::move(*read.data);
}

StagedLoad Stage(Game& game, const std::string& file) {
  StagedLoad staged;
  ReadSave(game, file, staged);
  const SaveData& data = staged.data;
  TileMap* current = nullptr;
  for (std::size_t i = 0; i < data.maps.size(); ++i) {
    if (data.maps[i].file == data.current) current = &staged.maps[i].Map();
  }
  if (data.move && !FileExists(*GamePath(data.move->file)))
    throw Refusal{{Word::SaveForOtherMaps, data.move->file + ": no such file"}};
  try {
    LoadPalette(staged.palette, current->TileSetFileName.view());
  } catch (const FatalError& e) {
    throw Refusal{{Word::SaveForOtherMaps, e.what()}};
  }
  return staged;
}

// The slot's file where the engine keeps it.
std::string SlotFile(int slot) { return WrittenFile(SlotFileName(slot)); }

// Stages the save file and lets it go, reporting nothing: the refusal, or
// none when it would load.
std::optional<SaveFault> StagingFault(Game& game, const std::string& file) {
  try {
    Stage(game, file);
    return std::nullopt;
  } catch (const Refusal& refusal) {
    return refusal.fault;
  } catch (const std::bad_alloc&) {
    return SaveFault{Word::SaveUnreadable, "out of memory"};
  }
}

// Stages the slot's save, reporting a refusal; none when refused.
std::optional<StagedLoad> TryStage(Game& game, int slot) {
  try {
    return Stage(game, SlotFile(slot));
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

// Expects a map that has passed CheckFits against the same SavedMap.
void ApplyMap(TileMap& map, const SavedMap& saved) {
  if (saved.cells) map.Cells = *saved.cells;
  // Set from the save, not left as it was: a map with restored cells has to count as changed, or
  // the next save would omit them and a later load would take the file's cells.
  map.CellsChanged = saved.cells.has_value();
  map.Visible = saved.visible;
  auto actor = map.Actors.Members.begin();
  // Walks both lists in step; their equal length, checked in CheckFits, keeps the iterator within
  // Members.
  for (const SavedActor& s : saved.actors) ApplyActor(*actor++, s);
  for (int i = 0; i < kAnimSlotCount; ++i) {
    TileAnim& anim = map.Anims[kFirstAnimSlot + i];
    anim.current = saved.anims[i].current;
    anim.countdown = saved.anims[i].countdown;
    const auto& shows = saved.anims[i].shows;
    // The pointer is looked up in this map's own TileImages, since the map may have been loaded
    // afresh and hold other Image objects than when it was saved.
    map.Tiles[kFirstAnimSlot + i] = shows ? map.TileImages[*shows].get() : nullptr;
  }
}

// Every variable the game has and the save lacks reads 0 again, as one
// never set; the save's get their values.
void ApplyScript(const SaveData& data) {
  ScriptEngine& engine = GlobalScriptEngine();
  std::vector<std::string> names;
  // The names are copied out first, so that FindVariable is not called while the variables are
  // being walked.
  engine.Variables().ForEach(
      [&names](std::string_view name, const ScriptValue&) { names.emplace_back(name); });
  for (const std::string& name : names) engine.FindVariable(name) = MakeNumber(0);
  for (const SavedVariable& v : data.variables) CopyValue(engine.FindVariable(v.name), v.value);
  CopyValue(engine.LastResult(), data.lastResult);
}

// The phase and the game time of the next tick: a tick under way counts
// in both once its actions are over.
int TickUnderWay(const Game& game) { return game.TickUnderWay ? 1 : 0; }
std::uint16_t NextTickPhase(const Game& game) {
  return static_cast<std::uint16_t>(game.TickPhase + TickUnderWay(game));
}
std::int64_t NextTickMs(const Game& game) {
  return game.ElapsedMs + TickUnderWay(game) * kMsPerTick;
}

// The tune and the effects as the save holds them; a save without a tune
// plays the current map's own.
void ApplySound(Game& game, const SaveData& data) {
  if (game.Sound.Muted() != data.muted) game.Sound.ToggleMute();
  if (data.music) game.Sound.SetMusic(*data.music);
  else PlayMapMusic(game, game.Maps.Current());
  game.Sound.HoldEffects(data.effectsLeftMs, NextTickMs(game));
}

void ApplyGame(Game& game, const SaveData& data) {
  game.TickPhase = static_cast<std::uint16_t>(data.tickPhase - TickUnderWay(game));
  ApplySound(game, data);
  game.CameraX = data.cameraX;
  game.CameraY = data.cameraY;
  game.PutAt = data.putAt;
  game.AskedMove.reset();
  if (data.move)
    game.AskedMove = MapMove{Str255(data.move->file), data.move->place.x, data.move->place.y,
                             data.move->place.layer};
  game.AskedLoad.reset();
}

void Apply(Game& game, StagedLoad& staged) {
  const SaveData& data = staged.data;
  MapSet maps(&game.Controllers);
  for (std::size_t i = 0; i < data.maps.size(); ++i) {
    StagedMap& map = staged.maps[i];
    ApplyMap(map.Map(), data.maps[i]);
    maps.Add(data.maps[i].file,
             map.fresh ? std::move(map.fresh) : game.Maps.Take(data.maps[i].file));
  }
  maps.Enter(data.current);
  game.Maps = std::move(maps);
  ApplyScript(data);
  NameLanguage();  // the language played in now, whichever the save was taken in
  ApplyGame(game, data);
  SetPalette(staged.palette);
}

// The cells the game changed over those its file gave before, the rest
// from the file as it is now; none when that is all the new file's.
std::optional<std::vector<std::uint8_t>> KeptCells(const SavedMap& map, const TileMap& fresh,
                                                   const FileCells& before) {
  auto file = before.find(map.file);
  if (!map.cells || file == before.end() || file->second.size() != fresh.Cells.size())
    return map.cells;
  std::vector<std::uint8_t> cells = *map.cells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] == file->second[i]) cells[i] = fresh.Cells[i];
  }
  if (cells == fresh.Cells) return std::nullopt;
  return cells;
}

// A whole number 0 to 9; none otherwise.
std::optional<int> SlotArg(const ScriptArgs& args) {
  // A wrong number of arguments, a text, 2.5 or 10 all give none, and the script functions then
  // answer 0.
  return args.size() == 1 ? RangeArg(args[0], 0, kSaveSlots - 1) : std::nullopt;
}

// Inside a world step the save is asked for, and taken when the step has
// ended; elsewhere it is taken at once.
bool SaveOrAsk(Game& game, int slot) {
  if (!game.StepUnderWay) return SaveToSlot(game, slot);
  if (!game.Maps.HasCurrent()) return false;
  game.AskedSaves.set(static_cast<std::size_t>(slot));
  return true;
}

void SaveGameOf(Game& game, ScriptValue& result, ScriptArgs args) {
  std::optional<int> slot = SlotArg(args);
  result = MakeNumber(slot && SaveOrAsk(game, *slot) ? 1 : 0);
}

void LoadGameOf(Game& game, ScriptValue& result, ScriptArgs args) {
  std::optional<int> slot = SlotArg(args);
  bool loads = slot && CheckSlot(game, *slot);
  // Just noted here, because loading at once would replace the maps and variables under the script
  // that is making this call. MakeAskedLoad stages the slot again from its file.
  if (loads) game.AskedLoad = *slot;
  result = MakeNumber(loads ? 1 : 0);
}

void SaveExistsOf(Game&, ScriptValue& result, ScriptArgs args) {
  std::optional<int> slot = SlotArg(args);
  result = MakeNumber(slot && CanOpenForReading(SlotFile(*slot), FileOrigin::kEngine) ? 1 : 0);
}

constexpr GameFunction kFunctions[] = {
    {"SaveGame", SaveGameOf}, {"LoadGame", LoadGameOf}, {"SaveExists", SaveExistsOf}};

}  // namespace

std::unique_ptr<TileMap> LoadMapApart(const Game& game, const std::string& file) {
  struct ScratchEngine {
    std::unique_ptr<ScriptEngine> game = SwapScriptEngine(std::make_unique<ScriptEngine>());
    ~ScratchEngine() { SwapScriptEngine(std::move(game)); }
  } scratch;
  auto map = std::make_unique<TileMap>();
  LoadMap(*map, file, game.Controllers);
  return map;
}

std::string SlotFileName(int slot) { return "SAVE" + std::to_string(slot) + ".SAV"; }

SaveData GatherSave(Game& game) {
  SaveData save;
  save.current = game.Maps.CurrentName();
  for (const MapSet::Entry& entry : game.Maps.Entries())
    save.maps.push_back(GatherMap(entry.name, *entry.map));
  save.tickPhase = NextTickPhase(game);
  save.muted = game.Sound.Muted();
  save.music = game.Sound.Music();
  save.effectsLeftMs = game.Sound.EffectsLeft(NextTickMs(game));
  save.cameraX = game.CameraX;
  save.cameraY = game.CameraY;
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
    WriteGameFile(SlotFile(slot), std::vector<std::uint8_t>(bytes, bytes + text.size()));
    return true;
  } catch (const FatalError& e) {
    Refuse(game, file, {Word::GameNotSaved, e.what()});
  } catch (const std::bad_alloc&) {
    Refuse(game, file, {Word::GameNotSaved, "out of memory"});
  }
  return false;
}

FreshLoad LoadOnFreshMaps(Game& game, SaveData save, const FileCells& before) {
  StagedLoad staged;
  FreshLoad result;
  std::vector<SavedMap> kept;
  const TileMap* current = nullptr;
  for (SavedMap& map : save.maps) {
    StagedMap fresh;
    fresh.fresh = LoadMapApart(game, map.file);
    bool isCurrent = map.file == save.current;
    if (!SaveMapFits(map, MapShape(*fresh.fresh))) {
      result.misfits.push_back(map.file);
      if (!isCurrent) continue;
      map = GatherMap(map.file, *fresh.fresh);
    }
    map.cells = KeptCells(map, *fresh.fresh, before);
    result.cells[map.file] = fresh.fresh->Cells;
    if (isCurrent) current = fresh.fresh.get();
    staged.maps.push_back(std::move(fresh));
    kept.push_back(std::move(map));
  }
  save.maps = std::move(kept);
  LoadPalette(staged.palette, current->TileSetFileName.view());
  staged.data = std::move(save);
  Apply(game, staged);
  return result;
}

void ForgetVariables() { ApplyScript(SaveData()); }

// Stages the save in full, maps and palette included, and throws the result away.
bool CheckSlot(Game& game, int slot) { return TryStage(game, slot).has_value(); }

std::optional<std::string> RefuseSlot(Game& game, int slot) {
  std::optional<SaveFault> fault = StagingFault(game, SlotFile(slot));
  if (!fault) return std::nullopt;
  return SlotFileName(slot) + ": " + fault->reason;
}

std::string SaveFileFault(const std::string& file) {
  Game apart;
  std::optional<SaveFault> fault = StagingFault(apart, file);
  return fault ? std::string(EnglishText(fault->message)) + " (" + fault->reason + ")"
               : std::string();
}

bool LoadFromSlot(Game& game, int slot) {
  std::optional<StagedLoad> staged = TryStage(game, slot);
  if (!staged) return false;
  Apply(game, *staged);
  return true;
}

bool MakeAskedLoad(Game& game) {
  if (!game.AskedLoad) return false;
  int slot = *game.AskedLoad;
  // Cleared before loading, so a refused load is reported once and not tried again at the next
  // call.
  game.AskedLoad.reset();
  return LoadFromSlot(game, slot);
}

void MakeAskedSaves(Game& game) {
  std::bitset<kSaveSlots> slots = game.AskedSaves;
  game.AskedSaves.reset();
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    if (slots.test(static_cast<std::size_t>(slot))) SaveToSlot(game, slot);
  }
}

bool CheckSaveKeys(Game& game) {
  if (Pressed(kKeyF5, game.SaveKeyHeld) && SaveToSlot(game, 0))
    ShowMessage(game, game.Messages.Text(Word::GameSaved));
  bool loaded = Pressed(kKeyF9, game.LoadKeyHeld) && LoadFromSlot(game, 0);
  if (loaded) ShowMessage(game, game.Messages.Text(Word::GameLoaded));
  return loaded;
}

// kFunctions has static storage, so the span kept by the base stays valid for the object's life.
SaveFunctions::SaveFunctions(Game& game) : GameFunctions(game, kFunctions) {}
