// The world functions of the script language: their arguments checked,
// then the world changed at once (cells, actors) or, for a change of map,
// once the running conversation or world step has ended.
#include "shell/world_functions.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "deffile/texthelp.h"
#include "script/engine.h"
#include "shell/engine.h"
#include "world/actor.h"
#include "world/cells.h"
#include "world/tilemap.h"

namespace {

constexpr std::string_view kNames[] = {"GetCell", "SetCell", "ShowActor", "PlaceActor", "GoToMap"};

// A whole number in the 32-bit range; none for a text or a fraction.
std::optional<std::int32_t> WholeArg(const ScriptValue* arg) {
  if (arg->kind != kNumberValue || std::trunc(arg->number) != arg->number) return std::nullopt;
  if (arg->number < INT32_MIN || arg->number > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(arg->number);
}

// A whole number from low to high; none otherwise.
std::optional<std::int32_t> RangeArg(const ScriptValue* arg, std::int32_t low, std::int32_t high) {
  std::optional<std::int32_t> n = WholeArg(arg);
  if (n && (*n < low || *n > high)) return std::nullopt;
  return n;
}

const ScriptText* TextArg(const ScriptValue* arg) {
  return arg->kind == kTextValue ? &arg->text : nullptr;
}

void SetResult(ScriptValue& result, std::int32_t value) { result = MakeNumber(value); }

TileMap* CurrentMap(Game& game) {
  return game.Maps.HasCurrent() ? &game.Maps.Current() : nullptr;
}

// GetCell(layer, column, row): the value, or -1 outside the map.
void GetCellOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (args.size() != 3) return;
  auto layer = WholeArg(args[0]), column = WholeArg(args[1]), row = WholeArg(args[2]);
  if (!layer || !column || !row) return;
  TileMap* map = CurrentMap(game);
  if (!map || !HoldsCell(*map, *column, *row, *layer)) return SetResult(result, -1);
  SetResult(result, GetCell(*map, CellArg(*column), CellArg(*row), CellArg(*layer)));
}

// SetCell(layer, column, row, value): the old value, or -1 outside the map.
void SetCellOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (args.size() != 4) return;
  auto layer = WholeArg(args[0]), column = WholeArg(args[1]), row = WholeArg(args[2]);
  auto value = RangeArg(args[3], 0, 255);
  if (!layer || !column || !row || !value) return;
  TileMap* map = CurrentMap(game);
  if (!map || !HoldsCell(*map, *column, *row, *layer)) return SetResult(result, -1);
  std::uint16_t x = CellArg(*column), y = CellArg(*row), l = CellArg(*layer);
  SetResult(result, GetCell(*map, x, y, l));
  SetCell(*map, x, y, l, static_cast<std::uint8_t>(*value));
}

Actor* NamedActor(Game& game, const ScriptText& name) {
  TileMap* map = CurrentMap(game);
  return map ? ActorNamed(map->Actors, name.view()) : nullptr;
}

// ShowActor(name, shown): 1, or 0 when the map has no actor of that name.
void ShowActorOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (args.size() != 2) return;
  const ScriptText* name = TextArg(args[0]);
  auto shown = RangeArg(args[1], 0, 1);
  if (!name || !shown) return;
  Actor* actor = NamedActor(game, *name);
  if (actor) actor->Shown = static_cast<std::uint8_t>(*shown);
  SetResult(result, actor ? 1 : 0);
}

// PlaceActor(name, x, y, layer): 1, or 0 when there is no such actor.
void PlaceActorOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (args.size() != 4) return;
  const ScriptText* name = TextArg(args[0]);
  auto x = WholeArg(args[1]), y = WholeArg(args[2]);
  auto layer = RangeArg(args[3], 0, 255);
  if (!name || !x || !y || !layer) return;
  Actor* actor = NamedActor(game, *name);
  if (actor) {
    PlaceActor(*actor, *x, *y, static_cast<std::uint8_t>(*layer));
    NotePut(game, *actor);
  }
  SetResult(result, actor ? 1 : 0);
}

// GoToMap(file, x, y, layer): 1 with the move asked for, or 0 when the
// file does not exist.
void GoToMapOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (args.size() != 4) return;
  const ScriptText* file = TextArg(args[0]);
  auto x = WholeArg(args[1]), y = WholeArg(args[2]);
  auto layer = RangeArg(args[3], 0, 255);
  if (!file || !x || !y || !layer) return;
  bool exists = !file->empty() && FileExists(file->view());
  if (exists) game.AskedMove = MapMove{Str255(file->view()), *x, *y, static_cast<std::uint8_t>(*layer)};
  SetResult(result, exists ? 1 : 0);
}

using WorldRoutine = void (*)(Game& game, ScriptValue& result, ScriptArgs args);
constexpr WorldRoutine kRoutines[] = {GetCellOf, SetCellOf, ShowActorOf, PlaceActorOf, GoToMapOf};

}  // namespace

WorldFunctions::WorldFunctions(Game& game) {
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    WorldRoutine routine = kRoutines[i];
    GlobalScriptEngine().SetHostFunction(
        kNames[i], [&game, routine](ScriptValue& result, ScriptArgs args) { routine(game, result, args); });
  }
}

WorldFunctions::~WorldFunctions() {
  for (std::string_view name : kNames) GlobalScriptEngine().SetHostFunction(name, nullptr);
}
