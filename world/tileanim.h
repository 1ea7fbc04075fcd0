// Animated tiles: each animated slot of the map's tile table walks through
// a looping list of frames, one world step at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/gamefiles.h"
#include "video/pcx.h"

struct DefLine;
struct TileMap;

constexpr int kTileSlots = 256;              // slots of a tile or sprite table
constexpr int kFirstAnimSlot = kSheetSlots;  // slots 198..254, after the cut ones, are animated
constexpr int kLastAnimSlot = 254;

// The pictures a map cell can show, by slot: slot v - 1 for cell value v.
using TileTable = std::array<const Image*, kTileSlots>;

// One frame of an animation: which slot's picture it shows, and for how long.
struct AnimFrame {
  std::uint8_t tile = 0;       // the slot whose picture the frame shows
  std::uint16_t duration = 0;  // shown for duration + 1 world steps
};

// The frames of one animated slot, in order; they own no images.
struct TileAnim {
  std::vector<AnimFrame> frames;  // none when the slot does not animate
  std::size_t current = 0;        // index of the frame being shown, when there are frames
  std::uint16_t countdown = 0;    // further steps before the next frame
};

// Appends a frame showing slot `tile` for duration + 1 steps, and makes it
// the current one with countdown 0, so that the next AnimStep shows the
// first frame. Called by LoadTileAnims and by tools that build animations.
void AppendFrame(TileAnim& anim, std::uint8_t tile, std::uint16_t duration);

// Advances the animation by one world step and returns the picture of its
// current frame as the table holds it now, or none when it has no frames.
// Called by WorldStep for slots 198..254 in increasing order.
const Image* AnimStep(TileAnim& anim, const TileTable& tiles);

// Empties every animated slot of the map, then appends the frames of each
// "#tileanim" block of the "#map" block whose slot is 198..254; blocks for
// other slots are passed over. Called by LoadMap.
void LoadTileAnims(TileMap& map, DefLine* mapLine);

// Releases every frame; the animation is left empty with countdown 0.
void ReleaseTileAnim(TileAnim& anim);
