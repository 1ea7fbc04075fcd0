// The world as the frame loop runs it: one WorldStep and one DrawMap of a
// 128 x 128 map of 4 layers, with N actors walking closed routes under
// WalkController and a player walking to and fro, the camera following the
// player. The map is generated as files in a temporary folder and read with
// LoadMap. Also DrawMap alone on maps of different sizes under the same
// view, the operator new calls made while drawing and while stepping, a
// map's first load, and the player's going between two maps already loaded.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "shell/engine.h"
#include "shell/player.h"
#include "shell/travel.h"
#include "tests/temp_folder.h"
#include "tools/pcxwrite.h"
#include "video/blit.h"
#include "video/screen.h"
#include "world/draw.h"
#include "world/tilemap.h"

namespace {

std::size_t allocations = 0;  // operator new calls since the program started

}  // namespace

// Every allocation of the program is counted, so that a benchmark can tell
// how many a call made. Both are kept out of line: inlined, the
// compiler would pair malloc() with operator delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr int kWorldSide = 128;  // cells across and down of the walked map
constexpr int kLayers = 4;
constexpr int kRouteMargin = 4;                 // cells between a route's start and the map's edge
constexpr int kAnimSlots = 8;                   // animated slots 198..205 used by the water
constexpr std::int32_t kPlayerTurnLeft = 1600;  // the player turns at these x
constexpr std::int32_t kPlayerTurnRight = 400;

// Closed routes: each comes back to where it started, so that the actors
// stay spread over the map however long the benchmark runs.
constexpr std::array<const char*, 4> kRoutes = {"E3;S2;W3;N2", "n1;e1;s1;w1", "W2;E2", "S4;N4"};

void WriteText(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

// A tile and sprite sheet: picture i in slot i of the sheet's grid, a
// diagonal stripe pattern with a third of its pixels 0.
void WriteSheet() {
  std::vector<std::uint8_t> pixels(kScreenWidth * kScreenHeight, 0);
  for (int slot = 0; slot < kSheetSlots; ++slot) {
    SheetCorner corner = SheetSlotCorner(slot);
    for (int y = 0; y < kTileSize; ++y)
      for (int x = 0; x < kTileSize; ++x) {
        bool clear = (x + y + slot) % 3 == 0;
        pixels[(corner.y + y) * kScreenWidth + corner.x + x] =
            clear ? 0 : static_cast<std::uint8_t>(1 + slot);
      }
  }
  std::array<std::uint8_t, 768> palette{};
  WritePcx("TILES1.PCX", kScreenWidth, kScreenHeight, pixels, palette.data());
}

// A number from 0 to 255 that depends only on the cell and its layer, so
// that maps of different sizes hold the same cells where they overlap.
unsigned CellHash(int x, int y, int l) {
  unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
               static_cast<unsigned>(l) * 83492791u;
  h ^= h >> 13;
  return (h * 0x5bd1e995u) >> 24;
}

// The value of one cell: ground everywhere on layer 0 with ponds of
// animated water, walls on about a fifth of layer 1, roofs on a tenth of
// layer 2, treetops on a twentieth of layer 3.
std::uint8_t CellValue(int x, int y, int l) {
  unsigned h = CellHash(x, y, l);
  switch (l) {
    case 0:
      return static_cast<std::uint8_t>(h < 16 ? kFirstAnimSlot + 1 + h % kAnimSlots : 1 + h % 20);
    case 1: return static_cast<std::uint8_t>(h < 51 ? 40 + h % 20 : 0);
    case 2: return static_cast<std::uint8_t>(h < 26 ? 80 + h % 20 : 0);
    default: return static_cast<std::uint8_t>(h < 13 ? 120 + h % 20 : 0);
  }
}

void WriteCells(int side, const std::string& name = "MAP1.MAP") {
  std::vector<std::uint8_t> cells;
  cells.reserve(std::size_t(side) * side * kLayers);
  for (int l = 0; l < kLayers; ++l)
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) cells.push_back(CellValue(x, y, l));
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(cells.data()), std::streamsize(cells.size()));
}

// One walker at a random cell on a random layer, on one of the routes, at
// one of three speeds; a quarter are solid, a tenth count their moves.
std::string WalkerBlock(std::mt19937& random) {
  auto cell = [&] { return kRouteMargin + int(random() % (kWorldSide - 2 * kRouteMargin)); };
  std::string block = "  #actor\n    X " + std::to_string(cell() * kTileSize) + "\n    Y " +
                      std::to_string(cell() * kTileSize) + "\n    Layer " +
                      std::to_string(random() % kLayers) + "\n    Sprite " +
                      std::to_string(random() % 2) + " " + std::to_string(8 * (random() % 24)) +
                      "\n    Walk " + kRoutes[random() % kRoutes.size()] + "\n    MoveDelay " +
                      std::to_string(random() % 3) + "\n";
  if (random() % 4 == 0) block += "    Solid yes\n";
  if (random() % 10 == 0) block += "    #on_move\n      _expr Moves = Moves + 1\n    #end\n";
  return block + "  #end\n";
}

// The definition: the map's size, the water's animation, the player in the
// middle of the map, then the walkers.
void WriteDefinition(int side, int walkers, const std::string& name = "MAP1.DEF") {
  std::string text = "#map\n  Width " + std::to_string(side) + "\n  Height " +
                     std::to_string(side) + "\n  Layers " + std::to_string(kLayers) + "\n";
  for (int slot = kFirstAnimSlot; slot < kFirstAnimSlot + kAnimSlots; ++slot) {
    text += "  #tileanim " + std::to_string(slot) +
            "\n    Frame 20 3\n    Frame 21 3\n"
            "    Frame " +
            std::to_string(22 + slot % 3) + " 5\n  #end\n";
  }
  text += "  #actor\n    Class Player\n    X " + std::to_string(side * kTileSize / 2) + "\n    Y " +
          std::to_string(side * kTileSize / 2) + "\n    Sprite 0 0\n  #end\n";
  std::mt19937 random(5);
  for (int i = 0; i < walkers; ++i) text += WalkerBlock(random);
  WriteText(name, text + "#end\n");
}

// The files of a generated map of side x side cells with the walkers, in
// the current folder. No tile hides the layers above the player, so every
// frame draws all 4 layers.
void WriteWorld(int side, int walkers) {
  WriteSheet();
  WriteText("TILES1.ATR", "1 254 nohide\n");
  WriteCells(side);
  WriteDefinition(side, walkers);
}

// A game with the player's controller registered, as at start-up.
void RegisterPlayer(Game& game) { game.Controllers.Register(PlayerController(game), "Player"); }

// The generated map, loaded with the game's controllers.
std::unique_ptr<TileMap> LoadWorld(Game& game, int side, int walkers) {
  TempFolder folder("world_bench");
  InFolder in(folder.path());
  WriteWorld(side, walkers);
  RegisterPlayer(game);
  auto map = std::make_unique<TileMap>();
  LoadMap(*map, "MAP1.DEF", game.Controllers);
  return map;
}

// Holds Right until the player passes kPlayerTurnLeft, then Left until it
// passes kPlayerTurnRight, and so on; Right to begin with.
void SteerPlayer(const Actor& player) {
  bool left = player.X >= kPlayerTurnLeft || (KeyState[kKeyLeft] && player.X > kPlayerTurnRight);
  KeyState[kKeyLeft] = left;
  KeyState[kKeyRight] = !left;
}

// The operator new calls made by `call`.
template <typename Call>
std::size_t AllocationsOf(Call call) {
  std::size_t before = allocations;
  call();
  return allocations - before;
}

// One world step and one map frame, the camera where the player's control
// put it. Counters: ns_per_actor is the wall time of a frame divided by
// the actors in it (the walkers and the player); draw_allocs and
// step_allocs are the operator new calls per frame of DrawMap and of
// WorldStep.
void BM_WorldFrame(benchmark::State& state) {
  auto walkers = static_cast<int>(state.range(0));
  Game game;
  std::unique_ptr<TileMap> map = LoadWorld(game, kWorldSide, walkers);
  const Actor& player = map->Actors.Members.front();
  KeyState.fill(0);
  ResetClipRect();
  std::size_t drawAllocs = 0, stepAllocs = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    SteerPlayer(player);
    stepAllocs += AllocationsOf([&] { WorldStep(*map); });
    drawAllocs += AllocationsOf([&] { DrawMap(game.CameraX, game.CameraY, *map); });
    benchmark::ClobberMemory();
  }
  std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  KeyState.fill(0);
  state.counters["ns_per_actor"] =
      elapsed.count() / (static_cast<double>(state.iterations()) * (walkers + 1.0));
  state.counters["draw_allocs"] =
      benchmark::Counter(static_cast<double>(drawAllocs), benchmark::Counter::kAvgIterations);
  state.counters["step_allocs"] =
      benchmark::Counter(static_cast<double>(stepAllocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorldFrame)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// DrawMap alone, with no actors, on a map of side x side cells seen from
// the same camera inside it: the view is the same 23 x 15 cells of each
// layer, so the time must not grow with the map.
void BM_DrawMap(benchmark::State& state) {
  Game game;
  std::unique_ptr<TileMap> map = LoadWorld(game, static_cast<int>(state.range(0)), 0);
  ReleaseActors(map->Actors);  // the player as well: drawing only
  WorldStep(*map);             // the water shows its first frame
  ResetClipRect();
  std::size_t drawAllocs = 0;
  for (auto _ : state) {
    drawAllocs += AllocationsOf([&] { DrawMap(kTileSize * 20 + 5, kTileSize * 12 + 3, *map); });
    benchmark::ClobberMemory();
  }
  state.counters["draw_allocs"] =
      benchmark::Counter(static_cast<double>(drawAllocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawMap)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

constexpr int kVisitWalkers = 100;  // the walkers of each map a game goes to

// The first visit of a map: LoadMap of the 128 x 128 map of 4 layers with
// its walkers, its cells and its pictures, into a fresh record.
void BM_FirstVisit(benchmark::State& state) {
  TempFolder folder("world_bench");
  InFolder in(folder.path());
  WriteWorld(kWorldSide, kVisitWalkers);
  Game game;
  RegisterPlayer(game);
  for (auto _ : state) {
    auto map = std::make_unique<TileMap>();
    LoadMap(*map, "MAP1.DEF", game.Controllers);
    benchmark::DoNotOptimize(map->Cells.data());
  }
}
BENCHMARK(BM_FirstVisit)->Unit(benchmark::kMillisecond);

// Going from one map to another, both already loaded, as an exit or
// GoToMap does: the player put, the camera, the palette read from the tile
// set and set, MapFile. The maps take turns.
void BM_TravelBetweenLoadedMaps(benchmark::State& state) {
  TempFolder folder("world_bench");
  InFolder in(folder.path());
  WriteWorld(kWorldSide, kVisitWalkers);
  WriteCells(kWorldSide, "MAP2.MAP");
  WriteDefinition(kWorldSide, kVisitWalkers, "MAP2.DEF");
  ResetClipRect();
  Game game;
  RegisterPlayer(game);
  game.Maps.Enter("MAP1.DEF");
  const MapMove moves[] = {{Str255("MAP2.DEF"), 320, 320, 0}, {Str255("MAP1.DEF"), 480, 480, 0}};
  for (const MapMove& move : moves) TravelTo(game, move);  // both loaded before timing
  std::size_t turn = 0;
  for (auto _ : state) {
    TravelTo(game, moves[turn++ % 2]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TravelBetweenLoadedMaps)->Unit(benchmark::kMicrosecond);

}  // namespace
