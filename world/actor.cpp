// Actors: the controller registry, reading actors from the map definition,
// the world step, and the movement rules every controller shares.
#include "world/actor.h"

#include <cassert>
#include <cstdlib>
#include <utility>
#include <vector>

#include "deffile/defline.h"
#include "deffile/defquery.h"
#include "deffile/texthelp.h"
#include "script/script.h"
#include "world/cells.h"
#include "world/mapsettings.h"
#include "world/pixel.h"
#include "world/tilemap.h"

namespace {

constexpr int kFrameSteps = 4;  // the picture alternates every 4 actor steps

// The first sprite slot of each facing: down, up, left, right.
std::uint8_t FacingFrameBase(std::uint8_t facing) {
  switch (facing) {
    case kFacingUp: return 2;
    case kFacingLeft: return 4;
    case kFacingRight: return 6;
    default: return 0;
  }
}

// The settings of one "#actor" block; each is its own search of the body.
void ReadActorSettings(Actor& actor, DefLine* block) {
  actor.X = StrToInt(GetValue(block, "X"));
  actor.Y = StrToInt(GetValue(block, "Y"));
  actor.Layer = Low8(StrToInt(GetValue(block, "Layer")));
  Str255 sprite(GetValue(block, "Sprite").view());
  actor.SpriteSet = Low8(StrToInt(NextToken(sprite)));
  actor.SpriteIndex = Low8(StrToInt(NextToken(sprite)));
  actor.Frame = Low8(StrToInt(GetValue(block, "StartFrame")));
  actor.Class = GetValue(block, "Class").view();
  actor.Walk = GetValue(block, "Walk").view();
  actor.Script = GetValue(block, "Script").view();
  actor.Solid = GetValue(block, "Solid") == "yes";
  actor.MoveDelay = AddWrap(StrToInt(GetValue(block, "MoveDelay")), 1);
}

// Whether the actor moves on this step (StepCount already counts it).
bool IsMoveStep(const Actor& actor) { return std::int64_t{actor.StepCount} % actor.MoveDelay == 0; }

// The cell just entered: the script sees it as ActMpX and ActMpY while the
// actor's "#on_move" block runs.
void EnterCell(const Actor& actor, std::int32_t column, std::int32_t row) {
  EvaluateText(Str255("ActMpX = ") + IntToStr(column).view());
  EvaluateText(Str255("ActMpY = ") + IntToStr(row).view());
  RunBody(actor.OnMove);
}

// Whether the cell at pixel (x, y) on the actor's layer has the wall bit.
bool WallAt(const TileMap& map, const Actor& actor, std::int32_t x, std::int32_t y,
            std::uint16_t bit) {
  std::uint8_t value = GetCell(map, CellArg(CellOf(x)), CellArg(CellOf(y)), actor.Layer);
  return (map.Attr[value] & bit) != 0;
}

// Within 16 pixels on the axis (distances taken without wrapping).
bool Near(std::int32_t a, std::int32_t b) { return std::llabs(std::int64_t{a} - b) < kTileSize; }

// The route command starting at the 1-based position p, up to the next
// ";"; empty when p lies outside the route.
std::string_view RouteCommand(std::string_view walk, std::uint16_t p) {
  if (p == 0 || p > walk.size()) return {};
  std::string_view rest = walk.substr(p - 1);
  return rest.substr(0, rest.find(';'));
}

// Sets the direction of a command's letter; false for an unknown letter.
bool SetRouteDirection(Actor& actor, char letter) {
  switch (letter) {
    case 'E':
    case 'e':
      actor.Dx = 1;
      actor.Dy = 0;
      return true;
    case 'N':
    case 'n':
      actor.Dx = 0;
      actor.Dy = -1;
      return true;
    case 'S':
    case 's':
      actor.Dx = 0;
      actor.Dy = 1;
      return true;
    case 'W':
    case 'w':
      actor.Dx = -1;
      actor.Dy = 0;
      return true;
    default: return false;
  }
}

// Starts the route's next command from the cell grid. Positions and the
// pixel count are 16-bit; an unknown letter restarts the route.
void TakeRouteCommand(Actor& actor) {
  actor.X = SnapToCell(actor.X);
  actor.Y = SnapToCell(actor.Y);
  auto p = static_cast<std::uint16_t>(static_cast<std::uint32_t>(actor.Vars[0]) + 1u);
  std::string_view command = RouteCommand(actor.Walk.view(), p);
  if (command.empty()) {
    actor.Vars[0] = 0;
    return;
  }
  auto length = static_cast<std::uint16_t>(command.size());
  std::uint16_t next = static_cast<std::uint16_t>(255 + length);
  if (SetRouteDirection(actor, command[0])) {
    auto cells = static_cast<std::uint32_t>(StrToInt(command.substr(1)));
    actor.Vars[1] = static_cast<std::int16_t>(static_cast<std::uint16_t>(cells * kTileSize));
    next = static_cast<std::uint16_t>(p + length);
  }
  actor.Vars[0] = next > actor.Walk.size() ? 0 : next;
}

// Goes on with the running command: one pixel fewer on each move step; a
// wall ahead drops the command.
void RunRouteCommand(Actor& actor) {
  if (IsMoveStep(actor)) actor.Vars[1] = AddWrap(actor.Vars[1], -1);
  if (!CanMove(*actor.Map, actor, false)) {
    actor.Vars[1] = 0;
    actor.Dx = 0;
    actor.Dy = 0;
  }
}

}  // namespace

bool IsRouteLetter(char letter) {
  Actor probe;
  return SetRouteDirection(probe, letter);
}

void ControllerRegistry::Register(ActorController routine, std::string_view name) {
  for (Entry& entry : entries_) {
    if (entry.name == name) {
      entry.routine = std::move(routine);
      return;
    }
  }
  entries_.push_back({Str255(name), std::move(routine)});
}

ActorController ControllerRegistry::Find(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return entry.routine;
  }
  return WalkController;
}

Actor* NewActor(ActorSet& set) { return &set.Members.emplace_back(); }

std::vector<DefLine*> LoadActors(ActorSet& set, TileMap& map, DefLine* mapLine,
                                 const ControllerRegistry& controllers) {
  std::vector<DefLine*> blocks;
  DefCursor cursor;
  for (DefLine* line = FindLine(cursor, mapLine->children, "#actor", false); line;
       line = FindAgain(cursor)) {
    Actor* actor = NewActor(set);
    ReadActorSettings(*actor, line);
    actor->Controller = controllers.Find(actor->Class);
    actor->Map = &map;
    actor->Name = actor->Class;
    DefCursor onMove;
    actor->OnMove = FindLine(onMove, line->children, "#on_move", false);
    blocks.push_back(line);
  }
  return blocks;
}

void ReadActorNames(ActorSet& set, const std::vector<DefLine*>& blocks) {
  auto block = blocks.begin();
  for (Actor& actor : set.Members) {
    if (block == blocks.end()) return;
    DefValue name = GetValue(*block++, "Name");
    if (FoundFlag) actor.Name = ActorNameOf(name.view());
  }
}

void ReleaseActors(ActorSet& set) {
  set.Members.clear();
  for (FrameTable& bank : set.Sprites) {
    for (std::unique_ptr<Image>& sprite : bank) DisposeImage(sprite);
  }
}

void WorldStep(TileMap& map) {
  for (int slot = kFirstAnimSlot; slot <= kLastAnimSlot; ++slot) {
    map.Tiles[slot] = AnimStep(map.Anims[slot], map.Tiles);
  }
  for (Actor& actor : map.Actors.Members) {
    if (actor.Controller) actor.Controller(actor);
  }
}

void UpdateFacing(Actor& actor) {
  if (actor.Dy > 0) {
    actor.Facing = kFacingDown;
  } else if (actor.Dy < 0) {
    actor.Facing = kFacingUp;
  } else if (actor.Dx > 0) {
    actor.Facing = kFacingRight;
  } else if (actor.Dx < 0) {
    actor.Facing = kFacingLeft;
  }
}

void TurnActor(Actor& actor, std::uint8_t facing) {
  actor.Facing = facing;
  actor.Frame = static_cast<std::uint8_t>((actor.Frame & 1) + FacingFrameBase(facing));
}

void PlaceActor(Actor& actor, std::int32_t x, std::int32_t y, std::uint8_t layer) {
  actor.X = x;
  actor.Y = y;
  actor.Layer = layer;
  actor.Dx = 0;
  actor.Dy = 0;
  // The route's position and the pixels left of its running command.
  actor.Vars[0] = 0;
  actor.Vars[1] = 0;
}

void MoveActor(Actor& actor) {
  if (actor.StepCount % kFrameSteps == 0) actor.Frame ^= 1;
  actor.StepCount = AddWrap(actor.StepCount, 1);
  UpdateFacing(actor);
  TurnActor(actor, actor.Facing);
  if (actor.MoveDelay == 0) actor.MoveDelay = 1;
  if (!IsMoveStep(actor)) return;
  std::int32_t column = CellOf(actor.X);
  std::int32_t row = CellOf(actor.Y);
  actor.X = AddWrap(actor.X, actor.Dx);
  actor.Y = AddWrap(actor.Y, actor.Dy);
  if (CellOf(actor.X) != column || CellOf(actor.Y) != row) {
    EnterCell(actor, CellOf(actor.X), CellOf(actor.Y));
  }
}

bool CanMove(const TileMap& map, const Actor& actor, bool testActors) {
  bool blocked = false;
  std::int32_t x = AddWrap(actor.X, actor.Dx);
  std::int32_t centreY = AddWrap(actor.Y, kTileSize / 2);
  // The horizontal part: the cell the leading edge enters, at the centre's height.
  if ((actor.Dx > 0 && WallAt(map, actor, AddWrap(x, kTileSize - 1), centreY, kAttrWallLeft)) ||
      (actor.Dx < 0 && WallAt(map, actor, x, centreY, kAttrWallRight))) {
    blocked = true;
    x = actor.X;
  }
  // The vertical part, from the x the horizontal part left.
  std::int32_t y = AddWrap(actor.Y, actor.Dy);
  std::int32_t centreX = AddWrap(x, kTileSize / 2);
  if ((actor.Dy > 0 && WallAt(map, actor, centreX, AddWrap(y, kTileSize - 1), kAttrWallTop)) ||
      (actor.Dy < 0 && WallAt(map, actor, centreX, y, kAttrWallBottom))) {
    blocked = true;
  }
  if (testActors && ActorBlocks(map, actor)) blocked = true;
  return !blocked;
}

bool ActorBlocks(const TileMap& map, const Actor& actor) {
  std::int32_t x = AddWrap(actor.X, actor.Dx);
  std::int32_t y = AddWrap(actor.Y, actor.Dy);
  for (const Actor& other : map.Actors.Members) {
    if (&other != &actor && other.Solid && other.Shown && other.Layer == actor.Layer &&
        Near(x, other.X) && Near(y, other.Y)) {
      return true;
    }
  }
  return false;
}

bool TakeStairs(const TileMap& map, Actor& actor) {
  std::uint8_t value = GetCell(map, CellArg(CellOf(AddWrap(actor.X, kTileSize / 2))),
                               CellArg(CellOf(AddWrap(actor.Y, kTileSize / 2))), actor.Layer);
  std::uint16_t code = map.Attr[value] & kAttrCodeMask;
  bool up = code == kCodeUpstairs && actor.Layer < 255;
  bool down = code == kCodeDownstairs && actor.Layer > 0;
  if (!up && !down) return false;
  actor.Layer = static_cast<std::uint8_t>(up ? actor.Layer + 1 : actor.Layer - 1);
  actor.X = SnapToCell(actor.X);
  actor.Y = AddWrap(SnapToCell(actor.Y), up ? -kTileSize : kTileSize);
  // One more cell on in the direction of movement, horizontal first.
  if (actor.Dx != 0) {
    actor.X = AddWrap(actor.X, actor.Dx > 0 ? kTileSize : -kTileSize);
  } else if (actor.Dy != 0) {
    actor.Y = AddWrap(actor.Y, actor.Dy > 0 ? kTileSize : -kTileSize);
  }
  actor.Dx = 0;
  actor.Dy = 0;
  return true;
}

const Actor* ActorAt(std::int32_t x, std::int32_t y, std::uint8_t layer, const TileMap& map) {
  for (const Actor& actor : map.Actors.Members) {
    std::int64_t dx = std::int64_t{x} - actor.X;
    std::int64_t dy = std::int64_t{y} - actor.Y;
    if (dx >= 0 && dx < kTileSize && dy >= 0 && dy < kTileSize && actor.Layer == layer &&
        actor.Shown) {
      return &actor;
    }
  }
  return nullptr;
}

Actor* ActorNamed(ActorSet& set, std::string_view name) {
  for (Actor& actor : set.Members) {
    if (actor.Name == name) return &actor;
  }
  return nullptr;
}

Actor* ActorOfClass(ActorSet& set, std::string_view className) {
  for (Actor& actor : set.Members) {
    if (actor.Class == className) return &actor;
  }
  return nullptr;
}

void WalkController(Actor& actor) {
  assert(actor.Map != nullptr && "WalkController on an actor without a map");
  MoveActor(actor);
  TakeStairs(*actor.Map, actor);
  if (actor.Vars[1] == 0) {
    TakeRouteCommand(actor);
  } else {
    RunRouteCommand(actor);
  }
}
