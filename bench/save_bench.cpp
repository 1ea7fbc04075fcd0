// Saving and loading a game: the bundled game as it starts, and a
// generated 256 x 256 map of 4 layers whose every cell a script changed
// (the largest save a map of that size gives: its cells written as runs,
// and on loading the map read again before the runs go back on it). Each
// game plays in a folder of its own; saves go to slot 0 there. And the
// save reader alone over a save of many map blocks, which a game of as
// many maps would take: its time grows with the blocks, not faster. And
// the maker's reload of the bundled game's village map (MAP1.DEF), from the
// change being seen to the next frame drawn.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shell/engine.h"
#include "shell/message.h"
#include "shell/player.h"
#include "shell/reload.h"
#include "shell/savegame.h"
#include "shell/travel.h"
#include "tests/temp_folder.h"
#include "tools/pcxwrite.h"
#include "video/frame.h"
#include "video/screen.h"
#include "world/draw.h"
#include "world/savefile.h"
#include "world/cells.h"
#include "world/tilemap.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 256;
constexpr int kLayers = 4;

// A game started on the folder's MAP1.DEF, as the engine starts it.
std::unique_ptr<Game> StartGame() {
  auto game = std::make_unique<Game>();
  game->Controllers.Register(PlayerController(*game), "Player");
  game->Maps.Enter("MAP1.DEF");
  ArriveAtStart(*game, Str255("MAP1.DEF"));
  return game;
}

void WriteBigMap() {
  std::vector<std::uint8_t> pixels(kScreenWidth * kScreenHeight, 1);
  std::array<std::uint8_t, 768> palette{};
  WritePcx("TILES1.PCX", kScreenWidth, kScreenHeight, pixels, palette.data());
  std::ofstream("MAP1.DEF") << "#map\n  Width " << kSide << "\n  Height " << kSide << "\n  Layers "
                            << kLayers << "\n  #actor\n    Class Player\n  #end\n#end\n";
}

// Every cell changed, to values that make runs of one or two cells.
void ChangeEveryCell(TileMap& map) {
  for (int l = 0; l < kLayers; ++l)
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        SetCell(map, x, y, l, static_cast<std::uint8_t>((x * 7 + y * 13 + l) % 251 / 2));
}

// The game to measure: the bundled one or the big map.
std::unique_ptr<Game> MakeGame(bool big) {
  if (!big) {
    CopyFixtures(BENCH_GAME_DATA);
    return StartGame();
  }
  WriteBigMap();
  std::unique_ptr<Game> game = StartGame();
  ChangeEveryCell(game->Maps.Current());
  return game;
}

void BM_Save(benchmark::State& state) {
  bool big = state.range(0) != 0;
  TempFolder folder(big ? "save_bench.big" : "save_bench.bundled");
  InFolder in(folder.path());
  std::unique_ptr<Game> game = MakeGame(big);
  for (auto _ : state) {
    if (!SaveToSlot(*game, 0)) state.SkipWithError("the save failed");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size("SAVE0.SAV"));
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  bool big = state.range(0) != 0;
  TempFolder folder(big ? "save_bench.big" : "save_bench.bundled");
  InFolder in(folder.path());
  std::unique_ptr<Game> game = MakeGame(big);
  if (!SaveToSlot(*game, 0)) state.SkipWithError("the save failed");
  for (auto _ : state) {
    if (!LoadFromSlot(*game, 0)) state.SkipWithError("the load failed");
  }
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A save of that many maps of one cell, read against a game that has them.
void BM_ReadMapBlocks(benchmark::State& state) {
  SaveData save;
  save.current = "M0.DEF";
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    SavedMap map;
    map.file = "M" + std::to_string(i) + ".DEF";
    map.width = map.height = map.layers = 1;
    save.maps.push_back(map);
  }
  std::string text = WriteSaveText(save);
  auto game = [](const SavedMap&) { return SaveMapAnswer{SaveMapShape{1, 1, 1, 0, {}}, {}}; };
  for (auto _ : state) {
    if (!ReadSaveText(text, game).data) state.SkipWithError("the save was refused");
  }
}
BENCHMARK(BM_ReadMapBlocks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reload as CheckReload makes it once the watch has seen MAP1.DEF
// change (deflint's check of the changed file included), then the frame
// the frame loop draws next.
void BM_ReloadVillage(benchmark::State& state) {
  TempFolder folder("save_bench.reload");
  InFolder in(folder.path());
  std::unique_ptr<Game> game = MakeGame(false);
  for (auto _ : state) {
    if (!ReloadGame(*game, "MAP1.DEF")) state.SkipWithError("the reload was refused");
    ClearBuffer(ScreenBuffer);
    DrawMap(game->CameraX, game->CameraY, game->Maps.Current());
    DrawMessage(*game);
  }
}
BENCHMARK(BM_ReloadVillage)->Unit(benchmark::kMillisecond);

}  // namespace
