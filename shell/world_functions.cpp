// The world functions of the script language: their arguments checked,
// then the world changed at once (cells, actors) or, for a change of map,
// once the running conversation or world step has ended.
#include "shell/world_functions.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "common/gamefiles.h"
#include "common/gamepath.h"
#include "deffile/texthelp.h"
#include "script/engine.h"
#include "shell/game.h"
#include "shell/travel.h"
#include "world/actor.h"
#include "world/cells.h"
#include "world/tilemap.h"

namespace {

void SetResult(ScriptValue& result, std::int32_t value) { result = MakeNumber(value); }

TileMap* CurrentMap(Game& game) { return game.Maps.HasCurrent() ? &game.Maps.Current() : nullptr; }

// A cell's place from the first three arguments: layer, column, row.
struct CellPlace {
  std::int32_t layer, column, row;
};

std::optional<CellPlace> CellPlaceArgs(ScriptArgs args) {
  auto layer = WholeArg(args[0]), column = WholeArg(args[1]), row = WholeArg(args[2]);
  if (!layer || !column || !row) return std::nullopt;
  return CellPlace{*layer, *column, *row};
}

// The place on the current map, or none outside it.
TileMap* MapHolding(Game& game, const CellPlace& place) {
  TileMap* map = CurrentMap(game);
  return map && HoldsCell(*map, place.column, place.row, place.layer) ? map : nullptr;
}

// GetCell(layer, column, row): the value, or -1 outside the map.
void GetCellOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (args.size() != 3) return;
  std::optional<CellPlace> place = CellPlaceArgs(args);
  if (!place) return;
  TileMap* map = MapHolding(game, *place);
  if (!map) return SetResult(result, -1);
  SetResult(result,
            GetCell(*map, CellArg(place->column), CellArg(place->row), CellArg(place->layer)));
}

// SetCell(layer, column, row, value): the old value, or -1 outside the map.
void SetCellOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (args.size() != 4) return;
  std::optional<CellPlace> place = CellPlaceArgs(args);
  auto value = RangeArg(args[3], 0, 255);
  if (!place || !value) return;
  TileMap* map = MapHolding(game, *place);
  if (!map) return SetResult(result, -1);
  std::uint16_t x = CellArg(place->column), y = CellArg(place->row), l = CellArg(place->layer);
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

// A text, then a pixel place and a layer: the arguments of PlaceActor and
// GoToMap.
struct NamedPlace {
  const ScriptText* text;
  std::int32_t x, y;
  std::uint8_t layer;
};

std::optional<NamedPlace> NamedPlaceArgs(ScriptArgs args) {
  if (args.size() != 4) return std::nullopt;
  const ScriptText* text = TextArg(args[0]);
  auto x = WholeArg(args[1]), y = WholeArg(args[2]);
  auto layer = RangeArg(args[3], 0, 255);
  if (!text || !x || !y || !layer) return std::nullopt;
  return NamedPlace{text, *x, *y, static_cast<std::uint8_t>(*layer)};
}

// PlaceActor(name, x, y, layer): 1, or 0 when there is no such actor. A
// layer the current map lacks is a wrong argument.
void PlaceActorOf(Game& game, ScriptValue& result, ScriptArgs args) {
  std::optional<NamedPlace> place = NamedPlaceArgs(args);
  if (!place) return;
  TileMap* map = CurrentMap(game);
  if (map && place->layer >= map->Layers) return;
  Actor* actor = NamedActor(game, *place->text);
  if (actor) {
    PlaceActor(*actor, place->x, place->y, place->layer);
    NotePut(game, *actor);
  }
  SetResult(result, actor ? 1 : 0);
}

// GoToMap(file, x, y, layer): 1 with the move asked for, or 0 when the
// file does not exist or lies outside the game folder. The layer is
// checked against the map when the move is made.
void GoToMapOf(Game& game, ScriptValue& result, ScriptArgs args) {
  std::optional<NamedPlace> place = NamedPlaceArgs(args);
  if (!place) return;
  const ScriptText& file = *place->text;
  std::optional<std::string> path = GamePath(file.view());
  bool exists = path && FileExists(*path);
  if (exists) game.AskedMove = MapMove{Str255(file.view()), place->x, place->y, place->layer};
  SetResult(result, exists ? 1 : 0);
}

constexpr GameFunction kFunctions[] = {{"GetCell", GetCellOf},
                                       {"SetCell", SetCellOf},
                                       {"ShowActor", ShowActorOf},
                                       {"PlaceActor", PlaceActorOf},
                                       {kGoToMapName, GoToMapOf}};

}  // namespace

WorldFunctions::WorldFunctions(Game& game) : GameFunctions(game, kFunctions) {}
