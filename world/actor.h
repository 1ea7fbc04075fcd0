// Actors: the characters on the map, the controllers that drive them once
// per world step, and the moves, wall and actor tests and staircases that
// every controller shares.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <string_view>
#include <vector>

#include "common/shortstring.h"
#include "video/blit.h"

struct Actor;
struct DefLine;
struct TileMap;

constexpr int kSpriteBanks = 2;  // sprite banks an actor can be drawn from
constexpr int kActorVars = 16;   // controller state words of an actor

// Facing directions, as on a numeric keypad.
constexpr std::uint8_t kFacingDown = 2;
constexpr std::uint8_t kFacingLeft = 4;
constexpr std::uint8_t kFacingRight = 6;
constexpr std::uint8_t kFacingUp = 8;

// A controller: run once per world step on the actor it drives. One that
// acts on more than the actor (the player's, on the game) holds what it
// acts on.
using ActorController = std::function<void(Actor& actor)>;

// Whether a route command starting with the letter goes somewhere (E, N, S
// or W, either case); a command of another letter starts the route over.
bool IsRouteLetter(char letter);

// The controller of actors whose class names no registered controller:
// walks the route of the actor's Walk setting. Assumes the actor's Map is set
// (checked in debug builds).
void WalkController(Actor& actor);

// One character on the map. Its controller keeps all its state in here.
struct Actor {
  std::int32_t X = 0;  // map pixel of the top-left corner
  std::int32_t Y = 0;
  std::uint8_t Layer = 0;  // map layer the actor stands on
  std::int16_t Dx = 0;     // movement per move step: -1, 0 or 1
  std::int16_t Dy = 0;
  std::uint8_t SpriteSet = 0;    // sprite bank, 0 or 1
  std::uint8_t SpriteIndex = 0;  // first of the actor's 8 sprite slots
  std::uint8_t Frame = 0;        // current picture, added to SpriteIndex
  std::uint8_t Facing = kFacingDown;
  Str255 Class;        // name of the actor's controller
  Str255 Name;         // what scripts call it: its Name setting, or its Class
  Str255 Walk;         // route for WalkController
  Str255 Script;       // conversation file name, as written
  bool Solid = false;  // blocks moves that test for actors
  std::array<std::int32_t, kActorVars> Vars{};  // [0] route position, [1] pixels left
  std::int32_t StepCount = 0;                   // actor steps taken
  std::int32_t MoveDelay = 1;                   // moves on every MoveDelay-th step
  std::uint8_t Shown = 1;                       // 0: not drawn, not solid, not talked to
  ActorController Controller = WalkController;
  TileMap* Map = nullptr;     // the map the actor belongs to
  DefLine* OnMove = nullptr;  // the "#on_move" block, or none
};

// The actors of a map, in the order of their "#actor" blocks, and the two
// sprite banks they are drawn from (slots 0..197 of each are cut from its
// picture). It owns both; an actor keeps its address while it is held.
struct ActorSet {
  std::list<Actor> Members;                      // in file order
  std::array<FrameTable, kSpriteBanks> Sprites;  // bank 0 and bank 1
};

// The controllers of a world by name. The shell's game registers "Player"
// in its own before it loads a map; LoadMap looks each actor's class up in
// the registry it is given as it reads the actor.
class ControllerRegistry {
 public:
  // Registers the controller under the name, or replaces the routine
  // already registered under exactly that name.
  void Register(ActorController routine, std::string_view name);
  // The routine registered under exactly that name, or WalkController.
  ActorController Find(std::string_view name) const;

 private:
  struct Entry {
    Str255 name;
    ActorController routine;
  };
  std::vector<Entry> entries_;
};

// Appends a new actor with the initial values and returns it.
Actor* NewActor(ActorSet& set);
// Reads one actor for each "#actor" block of the "#map" block, binding each
// to its map and controller and naming it by its Class. Returns the blocks
// in actor order, for settings read later in the load. Called by LoadMap.
std::vector<DefLine*> LoadActors(ActorSet& set, TileMap& map, DefLine* mapLine,
                                 const ControllerRegistry& controllers);
// Names each actor whose block, given in actor order, has a "Name" setting:
// its value trimmed and unquoted. Called by LoadMap when the file holds one.
void ReadActorNames(ActorSet& set, const std::vector<DefLine*>& blocks);
// Releases every actor and every sprite picture of both banks.
void ReleaseActors(ActorSet& set);

// One world step: the tile animations, then each actor's controller in
// list order. The frame loop runs it on every fourth timer tick.
void WorldStep(TileMap& map);

// The actor step every controller runs first: the picture alternates every
// 4 steps, the facing follows the direction, and on the actor's move steps
// the position advances by (Dx, Dy). Entering another cell sets the script
// variables ActMpX and ActMpY to it and runs the actor's "#on_move" block.
void MoveActor(Actor& actor);
// Facing from the direction: down or up first, then right or left; no
// direction keeps the facing.
void UpdateFacing(Actor& actor);
// Turns the actor to the facing and shows its picture for it, as the actor
// step would.
void TurnActor(Actor& actor, std::uint8_t facing);
// Puts the actor at the map pixel on the layer, standing still; a walker
// starts its route again from there.
void PlaceActor(Actor& actor, std::int32_t x, std::int32_t y, std::uint8_t layer);

// True when the actor's next move by (Dx, Dy) enters no wall of the cells
// on its layer and, when testActors is set, no solid actor. The actor is
// not changed.
bool CanMove(const TileMap& map, const Actor& actor, bool testActors);
// True when another shown solid actor on the same layer lies less than 16 pixels
// away, on both axes, from where the actor's next move takes it.
bool ActorBlocks(const TileMap& map, const Actor& actor);
// On a staircase cell under its centre, moves the actor one layer up or
// down and one cell on in its direction, stops it and returns true. A
// staircase that would take the layer below 0 or above 255 does nothing.
bool TakeStairs(const TileMap& map, Actor& actor);
// The first shown actor in list order on that layer whose square holds the
// map pixel (x, y), or none. Used to find someone to talk to.
const Actor* ActorAt(std::int32_t x, std::int32_t y, std::uint8_t layer, const TileMap& map);
// The first actor in list order with exactly that name, or none.
Actor* ActorNamed(ActorSet& set, std::string_view name);
// The first actor in list order of exactly that class, or none.
Actor* ActorOfClass(ActorSet& set, std::string_view className);
