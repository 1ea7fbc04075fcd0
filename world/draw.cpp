// Map drawing: the cell range under the camera, tiles and actor sprites.
#include "world/draw.h"

#include <algorithm>

#include "video/blit.h"
#include "world/cells.h"
#include "world/pixel.h"

namespace {

// The spare cells beyond the screen's width or height that cover a cell
// only partly on screen at the far edge.
constexpr std::int32_t kSpareCells = 2;

// The first and last cell to visit along one axis of the view: from the
// camera's cell (or 0 when the camera is before the map) to the far edge
// and two more, but not past the map's last cell.
struct CellSpan {
  std::int32_t first;
  std::int32_t last;
};

CellSpan VisibleSpan(std::int32_t camera, std::int32_t viewSize, std::uint16_t tileSize,
                     std::uint16_t mapCells) {
  CellSpan span{};
  if (camera < 0) {
    span.first = 0;
    span.last = AddWrap(viewSize, camera) / tileSize + kSpareCells;
  } else {
    span.first = camera / tileSize;
    span.last = span.first + viewSize / tileSize + kSpareCells;
  }
  span.last = std::min(span.last, std::int32_t{mapCells} - 1);
  return span;
}

// The picture the actor shows, or none. SpriteIndex + Frame is not
// wrapped: a slot past the bank's table names no picture, like a bank past
// the two banks, and an empty slot has none.
const Image* SpriteOf(const ActorSet& set, const Actor& actor) {
  int slot = actor.SpriteIndex + actor.Frame;
  if (actor.SpriteSet >= kSpriteBanks || slot >= kFrameTableSize) return nullptr;
  return set.Sprites[actor.SpriteSet][slot].get();
}

}  // namespace

void DrawMap(std::int32_t cameraX, std::int32_t cameraY, const TileMap& map) {
  for (std::uint8_t layer = 0; layer < map.Layers && layer < kMaxLayers; ++layer) {
    if (!map.Visible[layer]) continue;
    DrawLayer(cameraX, cameraY, layer, map);
    DrawActors(map.Actors, cameraX, cameraY, layer);
  }
}

void DrawLayer(std::int32_t cameraX, std::int32_t cameraY, std::uint8_t layer, const TileMap& map) {
  CellSpan columns = VisibleSpan(cameraX, kScreenWidth, map.TileW, map.Width);
  CellSpan rows = VisibleSpan(cameraY, kScreenHeight, map.TileH, map.Height);
  for (std::int32_t column = columns.first; column <= columns.last; ++column) {
    std::int16_t x = ToScreen(std::int64_t{column} * map.TileW - cameraX);
    for (std::int32_t row = rows.first; row <= rows.last; ++row) {
      std::int16_t y = ToScreen(std::int64_t{row} * map.TileH - cameraY);
      DrawTile(map, x, y, GetCell(map, CellArg(column), CellArg(row), layer));
    }
  }
}

void DrawTile(const TileMap& map, std::int16_t x, std::int16_t y, std::uint8_t value) {
  if (value == 0) return;
  if (const Image* tile = map.Tiles[value - 1]) DrawSprite(x, y, *tile);
}

void DrawActors(const ActorSet& set, std::int32_t cameraX, std::int32_t cameraY,
                std::uint8_t layer) {
  for (const Actor& actor : set.Members) {
    if (!actor.Shown || actor.Layer != layer) continue;
    if (const Image* sprite = SpriteOf(set, actor)) {
      DrawSprite(ToScreen(std::int64_t{actor.X} - cameraX),
                 ToScreen(std::int64_t{actor.Y} - cameraY), *sprite);
    }
  }
}
