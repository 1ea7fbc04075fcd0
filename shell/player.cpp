// The player's controller: movement from the arrow keys, the camera,
// talking to the actor in front while Ctrl is held, and hiding the layers
// above the player under a roof.
#include "shell/player.h"

#include <cassert>

#include "input/keyboard.h"
#include "shell/talk_target.h"
#include "video/blit.h"
#include "world/cells.h"
#include "world/pixel.h"
#include "world/tilemap.h"

namespace {

// A camera coordinate: the actor's centre at the centre of the clip range,
// then kept on the map where the map is at least as large as the view.
// With `centre`, a map smaller than the view is shown in the middle of it
// wherever the actor stands (a negative camera: the view begins before
// the map).
std::int32_t CameraFor(std::int32_t position, std::int16_t min, std::int16_t max,
                       std::uint16_t mapCells, bool centre) {
  std::int32_t span = max - min;
  std::int32_t mapPixels = std::int32_t{mapCells} * kTileSize;
  if (centre && mapPixels <= span) return -(min + (span + 1 - mapPixels) / 2);
  std::int32_t camera = AddWrap(position, kTileSize / 2 - (min + max) / 2);
  if (camera < min) return min;
  if (std::int64_t{camera} + span >= mapPixels) return mapPixels - span - 1;
  return camera;
}

// Each key overrides the one tested before it on its axis: Down wins over
// Up, Right over Left. Keys not held change nothing.
void ReadArrowKeys(Actor& actor) {
  if (KeyState[kKeyUp]) actor.Dy = -1;
  if (KeyState[kKeyDown]) actor.Dy = 1;
  if (KeyState[kKeyLeft]) actor.Dx = -1;
  if (KeyState[kKeyRight]) actor.Dx = 1;
}

// Under a roof (an autohide cell on the layer just above the player, under
// the player's centre) the layers above the player's are hidden; elsewhere
// every layer is shown again.
void HideRoofs(TileMap& map, const Actor& actor) {
  std::uint16_t column = CellArg(CellOf(AddWrap(actor.X, kTileSize / 2)));
  std::uint16_t row = CellArg(CellOf(AddWrap(actor.Y, kTileSize / 2)));
  auto above = static_cast<std::uint16_t>(actor.Layer + 1);
  std::uint8_t roof = GetCell(map, column, row, above);
  map.Visible.fill(1);
  if (map.Attr[roof] & kAttrAutohide) {
    for (int layer = above; layer < kMaxLayers; ++layer) map.Visible[layer] = 0;
  }
}

}  // namespace

void FollowWithCamera(Game& game, const Actor& actor) {
  assert(actor.Map != nullptr && "FollowWithCamera on an actor without a map");
  bool centre = actor.Map->CentreSmallMap;
  game.CameraX = CameraFor(actor.X, ClipRect.MinX, ClipRect.MaxX, actor.Map->Width, centre);
  game.CameraY = CameraFor(actor.Y, ClipRect.MinY, ClipRect.MaxY, actor.Map->Height, centre);
}

ActorController PlayerController(Game& game) {
  return [&game](Actor& actor) { PlayerControl(game, actor); };
}

void PlayerControl(Game& game, Actor& actor) {
  assert(actor.Map != nullptr && "PlayerControl on an actor without a map");
  TileMap& map = *actor.Map;
  MoveActor(actor);
  // A move that has started goes on to the next multiple of 16 on its axis.
  if ((actor.X & (kTileSize - 1)) == 0) actor.Dx = 0;
  if ((actor.Y & (kTileSize - 1)) == 0) actor.Dy = 0;
  FollowWithCamera(game, actor);
  ReadArrowKeys(actor);
  UpdateFacing(actor);
  if (KeyState[kKeyCtrl]) ProbeTalkTarget(game, actor);
  if (!CanMove(map, actor, true)) {
    actor.Dx = 0;
    actor.Dy = 0;
  }
  TakeStairs(map, actor);
  HideRoofs(map, actor);
}
