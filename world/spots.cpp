// Reading a map's spots and finding the one in front of the player or
// under its feet.
#include "world/spots.h"

#include "deffile/defquery.h"
#include "deffile/texthelp.h"
#include "world/mapsettings.h"
#include "world/pixel.h"
#include "world/tilemap.h"

namespace {

// Turns the "#spot" blocks under a map's line into entries of map.Spots, which both lookups then
// scan from the front, so of overlapping spots the earlier block wins. Lookups hand out pointers
// into that list, and a stepping spot points on into the definition's own lines, which must
// therefore outlive it.
constexpr std::string_view kDefaultSpotName = "Spot";

MapSpot ReadSpot(DefLine* block) {
  MapSpot spot;
  spot.X = StrToInt(GetValue(block, "X"));
  spot.Y = StrToInt(GetValue(block, "Y"));
  spot.Layer = Low8(StrToInt(GetValue(block, "Layer")));
  DefValue name = GetValue(block, "Name");
  // FoundFlag tells of the latest GetValue only, so test it before the next search.
  spot.Name = FoundFlag ? ActorNameOf(name.view()) : Str255(kDefaultSpotName);
  DefValue script = GetValue(block, "Script");
  // The line's presence counts, not its text: an empty Script still talks.
  spot.Talks = FoundFlag;
  spot.Script = script.view();
  DefCursor cursor;
  spot.OnStep = FindLine(cursor, block->children, "#on_step", false);
  return spot;
}

bool Holds(const MapSpot& spot, std::int32_t x, std::int32_t y) {
  // Widened to 64 bits so that far-apart coordinates cannot overflow the subtraction.
  std::int64_t dx = std::int64_t{x} - spot.X;
  std::int64_t dy = std::int64_t{y} - spot.Y;
  // Half-open: with X 32 and 16-pixel tiles, 32 to 47 are inside and 48 belongs to the next
  // square.
  return dx >= 0 && dx < kTileSize && dy >= 0 && dy < kTileSize;
}

}  // namespace

void LoadSpots(TileMap& map, DefLine* mapLine) {
  DefCursor cursor;
  for (DefLine* line = FindLine(cursor, mapLine->children, "#spot", false); line;
       line = FindAgain(cursor)) {
    map.Spots.push_back(ReadSpot(line));
  }
}

const MapSpot* TalkingSpotAt(const TileMap& map, std::int32_t x, std::int32_t y,
                             std::uint8_t layer) {
  for (const MapSpot& spot : map.Spots) {
    if (spot.Talks && spot.Layer == layer && Holds(spot, x, y)) return &spot;
  }
  return nullptr;
}

const MapSpot* SteppingSpotAt(const TileMap& map, std::int32_t x, std::int32_t y,
                              std::uint8_t layer) {
  for (const MapSpot& spot : map.Spots) {
    // Exact corner match, unlike Holds: a spot at X 32 is not found from 33, partway across a
    // tile.
    if (spot.OnStep && spot.X == x && spot.Y == y && spot.Layer == layer) return &spot;
  }
  return nullptr;
}
