// Tile animation: frame lists read from "#tileanim" blocks and stepped
// once per world step.
#include "world/tileanim.h"

#include "deffile/defline.h"
#include "deffile/defquery.h"
#include "deffile/texthelp.h"
#include "world/tilemap.h"

namespace {

bool IsAnimSlot(std::int32_t slot) { return slot >= kFirstAnimSlot && slot <= kLastAnimSlot; }

// Appends the frames of one block's "Frame" lines: a picture slot (low 8
// bits) and a duration (low 16 bits).
void ReadFrames(TileAnim& anim, DefLine* block) {
  DefCursor cursor;
  for (DefLine* line = FindLine(cursor, block->children, "Frame", false); line;
       line = FindAgain(cursor)) {
    Str255 rest(line->value.view());
    auto tile = static_cast<std::uint8_t>(StrToInt(NextToken(rest)) & 0xFF);
    auto duration = static_cast<std::uint16_t>(StrToInt(NextToken(rest)) & 0xFFFF);
    AppendFrame(anim, tile, duration);
  }
}

}  // namespace

void AppendFrame(TileAnim& anim, std::uint8_t tile, std::uint16_t duration) {
  anim.frames.push_back({tile, duration});
  anim.current = anim.frames.size() - 1;
  anim.countdown = 0;
}

const Image* AnimStep(TileAnim& anim, const TileTable& tiles) {
  if (anim.frames.empty()) return nullptr;
  if (anim.countdown != 0) {
    --anim.countdown;
  } else {
    anim.current = (anim.current + 1) % anim.frames.size();  // the animation loops
    anim.countdown = anim.frames[anim.current].duration;
  }
  return tiles[anim.frames[anim.current].tile];
}

void LoadTileAnims(TileMap& map, DefLine* mapLine) {
  for (int slot = kFirstAnimSlot; slot <= kLastAnimSlot; ++slot) ReleaseTileAnim(map.Anims[slot]);
  DefCursor cursor;
  for (DefLine* line = FindLine(cursor, mapLine->children, "#tileanim", false); line;
       line = FindAgain(cursor)) {
    std::int32_t slot = StrToInt(line->value) & 0xFF;
    if (IsAnimSlot(slot)) ReadFrames(map.Anims[slot], line);
  }
}

void ReleaseTileAnim(TileAnim& anim) { anim = TileAnim(); }
