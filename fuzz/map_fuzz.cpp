// Fuzz target for the map reader and the world: the input is a map
// definition, then after a NUL byte the cell file, then after another the
// attribute file, then after a third a second map definition ("MAP2.DEF",
// whose cells are none), over small pictures of the target's own. The
// first map is entered as a game's is, then the game runs for a few
// hundred world steps with arrow keys chosen from the input, going through
// the exits and the moves that the world functions ask for, and is drawn
// from the player's camera and from cameras anywhere.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "deffile/deftree.h"
#include "fuzz/fuzz_support.h"
#include "input/keyboard.h"
#include "script/engine.h"
#include "shell/engine.h"
#include "shell/player.h"
#include "shell/requests.h"
#include "shell/travel.h"
#include "shell/world_functions.h"
#include "tools/pcxwrite.h"
#include "video/blit.h"
#include "video/screen.h"
#include "world/draw.h"
#include "world/tilemap.h"

namespace {

constexpr int kWorldSteps = 300;
constexpr int kStepsPerDraw = 10;
// A file's own endless loop would run for ever: each input gets this many
// directives carried out, for loading and every "#on_move" together.
constexpr std::size_t kWalkBudget = 20000;

std::filesystem::path scratch;

void RemoveScratch() { std::filesystem::remove_all(scratch); }

// A small picture: a few tiles' worth of a 320x200 sheet, so that most cut
// slots stay partly or wholly outside it.
void WritePicture(const std::string& name, int width, int height, int seed) {
  std::vector<std::uint8_t> pixels(std::size_t(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t((i * 7 + seed) % 5 * 60);
  std::uint8_t palette[768] = {};
  WritePcx(name, width, height, pixels, palette);
}

// The folder the map is read in: the pictures a definition may name
// ("TILES1.PCX", "HERO.PCX", "WIDE.PCX") and the files of the input.
std::filesystem::path PrepareScratch() {
  scratch = std::filesystem::temp_directory_path() / ("map_fuzz_" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  std::atexit(RemoveScratch);
  WritePicture((scratch / "TILES1.PCX").string(), 66, 44, 1);
  WritePicture((scratch / "HERO.PCX").string(), 40, 30, 2);
  WritePicture((scratch / "WIDE.PCX").string(), 320, 3, 3);
  return scratch;
}

// True when the definition holds a "/" before the comment of its line: a
// file name with one could reach any file of the machine, devices
// included. Script lines cannot make a "/" of their own.
bool MayNameAPath(std::string_view definition) {
  std::size_t start = 0;
  while (start <= definition.size()) {
    std::size_t end = std::min(definition.find('\n', start), definition.size());
    std::string_view line = definition.substr(start, end - start);
    if (line.substr(0, line.find("//")).find('/') != std::string_view::npos) return true;
    start = end + 1;
  }
  return false;
}

// The files of the input, in order, each ended by a NUL byte (the last by
// the input's end); a part that is not there is no file at all.
constexpr const char* kInputFiles[] = {"MAP1.DEF", "MAP1.MAP", "TILES1.ATR", "MAP2.DEF"};

// The parts of the input cut at its first NUL bytes.
std::vector<std::string_view> InputParts(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (parts.size() < std::size(kInputFiles) && start <= input.size()) {
    std::size_t end = parts.size() + 1 < std::size(kInputFiles) ? input.find('\0', start)
                                                                : std::string_view::npos;
    parts.push_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    start = end == std::string_view::npos ? input.size() + 1 : end + 1;
  }
  return parts;
}

void WriteInputFiles(const std::vector<std::string_view>& parts) {
  for (const char* name : kInputFiles) std::filesystem::remove(name);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    WriteFileSafely(kInputFiles[i], std::vector<std::uint8_t>(parts[i].begin(), parts[i].end()));
  }
}

void HoldKeys(Choices& choices) {
  std::uint32_t keys = choices.Next();
  KeyState[kKeyUp] = keys & 1;
  KeyState[kKeyDown] = (keys >> 1) & 1;
  KeyState[kKeyLeft] = (keys >> 2) & 1;
  KeyState[kKeyRight] = (keys >> 3) & 1;
}

// A map the game goes to may be refused, as at start-up: that ends the
// play as it ends the engine.
void Play(Game& game, Choices& choices) {
  for (int step = 0; step < kWorldSteps; ++step) {
    if (step % 4 == 0) HoldKeys(choices);
    std::optional<PlayerPlace> before = PlayerPlaceNow(game);
    WorldStep(game.Maps.Current());
    CarryOutStepRequests(game, before);
    if (step % kStepsPerDraw != 0) continue;
    const TileMap& map = game.Maps.Current();
    DrawMap(game.CameraX, game.CameraY, map);
    std::int32_t x = choices.Next() % 4 == 0 ? std::int32_t(choices.Next()) : game.CameraX;
    std::int32_t y = choices.Next() % 4 == 0 ? std::int32_t(choices.Next()) : game.CameraY;
    DrawMap(x, y, map);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = PrepareScratch();
  std::vector<std::string_view> parts =
      InputParts(std::string_view(reinterpret_cast<const char*>(data), size));
  if (MayNameAPath(parts[0]) || (parts.size() == 4 && MayNameAPath(parts[3]))) return 0;
  InFolder in(folder);
  WriteInputFiles(parts);

  ResetScriptEngine();
  GlobalDefWalk().SetBudget(kWalkBudget);
  ResetClipRect();
  KeyState.fill(0);
  auto game = std::make_unique<Game>();
  game->Controllers.Register(PlayerController(*game), "Player");
  WorldFunctions functions(*game);
  Choices choices(data, size);
  try {
    game->Maps.Enter("MAP1.DEF");
    ArriveAtStart(*game, Str255("MAP1.DEF"));
    Play(*game, choices);
  } catch (const FatalError&) {
    // A picture a map names is missing, or a map is refused.
  }
  return 0;
}
