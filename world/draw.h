// Drawing the map: each visible layer's cells that can be on screen, then
// that layer's actors, into ScreenBuffer as seen from the camera.
#pragma once

#include <cstdint>

#include "world/tilemap.h"

// Draws every visible layer from the bottom up, each followed by its
// actors, with map pixel (cameraX, cameraY) at the screen's top-left
// corner. The frame loop calls it once per frame after clearing the frame.
void DrawMap(std::int32_t cameraX, std::int32_t cameraY, const TileMap& map);

// Draws the cells of one layer that can be on screen: about 23 columns by
// 15 rows, whatever the size of the map.
void DrawLayer(std::int32_t cameraX, std::int32_t cameraY, std::uint8_t layer, const TileMap& map);

// Draws the picture of the cell value with its top-left pixel at (x, y);
// value 0 and an empty slot draw nothing.
void DrawTile(const TileMap& map, std::int16_t x, std::int16_t y, std::uint8_t value);

// Draws the shown actors standing on the layer, in list order, each at its
// position less the camera taken as a signed 16-bit screen position. An
// actor draws nothing when its SpriteIndex + Frame names an empty slot or
// one past slot 255 (the sum does not wrap), or its bank is not 0 or 1.
void DrawActors(const ActorSet& set, std::int32_t cameraX, std::int32_t cameraY,
                std::uint8_t layer);
