// Going from map to map, the exits that take the player there, and the
// spots whose blocks run where the player steps.
#include "shell/travel.h"

#include <cstdio>
#include <string>

#include "common/fatal.h"
#include "common/gamepath.h"
#include "deffile/deftree.h"
#include "script/engine.h"
#include "shell/game.h"
#include "shell/player.h"
#include "video/pcx.h"
#include "video/screen.h"
#include "world/actor.h"
#include "world/exits.h"
#include "world/spots.h"
#include "world/tilemap.h"

namespace {

constexpr const char* kPlayerClass = "Player";

PlayerPlace PlaceOf(const Actor& actor) { return {actor.X, actor.Y, actor.Layer}; }

// What every arrival ends with: the map's tune (the one playing goes on
// when it is the same file), the map named in MapFile, then its own block,
// with the map current and the player in place.
void Arrive(Game& game, const TileMap& map, const Str255& file) {
  PlayMapMusic(game, map);
  GlobalScriptEngine().FindVariable("MapFile") = MakeText(file.view());
  RunBody(map.OnEnter);
}

// Reports a move that cannot be made; the game stays where it is.
bool Drop(const Game& game, const MapMove& move, const std::string& why) {
  std::fprintf(stderr, "%s: cannot go to %s: %s\n", game.Program, move.file.str().c_str(),
               why.c_str());
  return false;
}

// Runs the "#on_step" block of the spot where the player's move ended, if
// any. True when the block has taken the step's end upon itself: it asked
// for a load or a move (the move is made here), or put the player
// somewhere, so that no exit fires.
bool StepOnSpot(Game& game, const Actor& player) {
  const MapSpot* spot = SteppingSpotAt(game.Maps.Current(), player.X, player.Y, player.Layer);
  if (!spot) return false;
  // Its lines belong to the world step: a save they ask for is taken once
  // the step has ended.
  game.StepUnderWay = true;
  RunBody(spot->OnStep);
  game.StepUnderWay = false;
  if (game.AskedLoad) return true;
  if (game.AskedMove) {
    MakeAskedMove(game);
    return true;
  }
  return game.PutAt.has_value();
}

}  // namespace

void SetTileSetPalette(const TileMap& map) {
  Palette palette{};
  LoadPalette(palette, map.TileSetFileName.view());
  SetPalette(palette);
}

void PlayMapMusic(Game& game, const TileMap& map) {
  if (!map.Music.empty()) game.Sound.PlayMusic(map.Music.str());
}

Actor* CurrentPlayer(Game& game) {
  if (!game.Maps.HasCurrent()) return nullptr;
  return ActorOfClass(game.Maps.Current().Actors, kPlayerClass);
}

void NotePut(Game& game, const Actor& actor) {
  if (&actor == CurrentPlayer(game)) game.PutAt = PlaceOf(actor);
}

void ArriveAtStart(Game& game, const Str255& file) {
  game.PutAt.reset();
  if (Actor* player = CurrentPlayer(game)) NotePut(game, *player);
  Arrive(game, game.Maps.Current(), file);
}

bool TravelTo(Game& game, const MapMove& move) {
  if (!GamePath(move.file.view())) return Drop(game, move, "it lies outside the game folder");
  const Actor* before = CurrentPlayer(game);
  std::uint8_t facing = before ? before->Facing : kFacingDown;
  TileMap& map = game.Maps.Get(move.file.str());
  Actor* player = ActorOfClass(map.Actors, kPlayerClass);
  if (!player) {
    throw FatalError("cannot load " + move.file.str() + ": it has no actor of class \"" +
                     kPlayerClass + "\"");
  }
  if (move.layer >= map.Layers)
    return Drop(game, move, "it has no layer " + std::to_string(move.layer));
  game.Maps.Enter(move.file.str());
  PlaceActor(*player, move.x, move.y, move.layer);
  TurnActor(*player, facing);
  NotePut(game, *player);
  FollowWithCamera(game, *player);
  SetTileSetPalette(map);
  Arrive(game, map, Str255(game.Maps.CurrentName()));
  return true;
}

std::optional<PlayerPlace> PlayerPlaceNow(Game& game) {
  const Actor* player = CurrentPlayer(game);
  if (!player) return std::nullopt;
  return PlaceOf(*player);
}

void TakeSpotOrExitWalkedOnto(Game& game, const std::optional<PlayerPlace>& before) {
  Actor* player = CurrentPlayer(game);
  if (!player) return;
  if (game.PutAt && *game.PutAt != PlaceOf(*player)) game.PutAt.reset();
  if (game.PutAt) return;
  if (before != PlaceOf(*player) && StepOnSpot(game, *player)) return;
  const MapExit* exit = ExitAt(game.Maps.Current(), player->X, player->Y, player->Layer);
  // An exit that leads nowhere waits, as one the player was put on.
  if (exit && !TravelTo(game, {exit->Map, exit->ToX, exit->ToY, exit->ToLayer}))
    game.PutAt = PlaceOf(*player);
}

void MakeAskedMove(Game& game) {
  if (!game.AskedMove) return;
  MapMove move = *game.AskedMove;
  game.AskedMove.reset();
  TravelTo(game, move);
}
