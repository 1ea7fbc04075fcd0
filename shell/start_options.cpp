// The options of a run for game makers: read from the command line,
// checked before the window opens, carried out at start-up.
#include "shell/start_options.h"

#include <charconv>
#include <memory>
#include <string_view>

#include "common/fatal.h"
#include "common/gamepath.h"
#include "common/toolmain.h"
#include "script/engine.h"
#include "script/numtext.h"
#include "shell/game.h"
#include "shell/requests.h"
#include "shell/savegame.h"
#include "shell/travel.h"
#include "world/actor.h"
#include "world/tilemap.h"

namespace {

// A whole number that is the whole text.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
  std::int32_t n = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12" gives
  // 12 and "-5" gives -5, while "12a", "+5", " 5" and a number too large for 32 bits give none.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// FILE.DEF:X,Y[,LAYER], the place in pixels.
std::pair<MapMove, bool> ReadPlace(const std::string& text) {
  // The last colon divides file from numbers, so an earlier one stays in the file's part:
  // "A.DEF:10,20" splits at 5 into "A.DEF" and "10,20".
  std::size_t colon = text.rfind(':');
  // Throws on every call, so the code after a bad() may rely on the condition just tested, as *n
  // does below.
  auto bad = [&text] {
    throw UsageError("--start wants FILE.DEF:X,Y[,LAYER], not " + Excerpt(text));
  };
  if (colon == std::string::npos || colon == 0) bad();
  std::vector<std::int32_t> numbers;
  std::string_view rest = std::string_view(text).substr(colon + 1);
  // The comma operator makes the condition always true; only the break after the last number, or
  // bad(), ends the loop. "10,20," leaves an empty rest, which WholeNumber refuses.
  for (std::size_t comma; (comma = rest.find(',')), true;) {
    std::optional<std::int32_t> n = WholeNumber(rest.substr(0, comma));
    if (!n) bad();
    numbers.push_back(*n);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  if (numbers.size() < 2 || numbers.size() > 3) bad();
  // Both sides of the colon are limited before the file's part becomes a Str255.
  if (text.size() - colon > 255 || colon > 255) bad();
  // Layer 0 is only a placeholder when none was written; the flag returned tells RefusePlace to
  // replace it.
  MapMove move{Str255(std::string_view(text).substr(0, colon)), numbers[0], numbers[1], 0};
  bool layerGiven = numbers.size() == 3;
  if (layerGiven) {
    // Tested before the cast, which would turn 256 into layer 0.
    if (numbers[2] < 0 || numbers[2] > 255) bad();
    move.layer = static_cast<std::uint8_t>(numbers[2]);
  }
  return {move, layerGiven};
}

// Splits at the first "=", so "A=B=C" sets A to "B=C" and "A=" gives an empty value; "=5" has no
// name and is refused.
std::pair<std::string, std::string> ReadSet(const std::string& text) {
  std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw UsageError("--set wants NAME=VALUE, not " + Excerpt(text));
  return {text.substr(0, eq), text.substr(eq + 1)};
}

std::vector<std::string> ReadNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t from = 0;
  // The end of the text serves as a last comma. The loop also runs with from equal to the size, so
  // that the empty name after "A," is caught; "HP,GOLD" ends with from at 8, past its size of 7.
  while (from <= text.size()) {
    std::size_t comma = std::min(text.find(',', from), text.size());
    if (comma == from) throw UsageError("--watch wants NAME[,NAME...], not " + Excerpt(text));
    names.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  return names;
}

// Why the map cannot be started on at the move's place; none when it can.
std::optional<std::string> RefusePlace(const Game& game, MapMove& move, bool layerGiven) {
  std::string file = move.file.str();
  if (!GamePath(file)) return file + " lies outside the game folder";
  std::unique_ptr<TileMap> map;
  try {
    map = LoadMapApart(game, file);
  } catch (const FatalError& e) {
    return e.what();
  }
  Actor* player = ActorOfClass(map->Actors, "Player");
  if (!player) return file + " has no actor of class \"Player\"";
  // The move is the caller's own, so the layer filled in here is the one ApplyStartPlace later
  // travels with.
  if (!layerGiven) move.layer = player->Layer;
  // The size in pixels: 40 tiles of 16 give 640, so x may run from 0 to 639.
  std::int32_t w = std::int32_t{map->Width} * map->TileW,
               h = std::int32_t{map->Height} * map->TileH;
  if (move.x < 0 || move.y < 0 || move.x >= w || move.y >= h) {
    return "the place " + std::to_string(move.x) + "," + std::to_string(move.y) + " lies outside " +
           file + " (" + std::to_string(w) + " by " + std::to_string(h) + " pixels)";
  }
  // Layers count from 0: a map with 2 has layers 0 and 1.
  if (move.layer >= map->Layers) return file + " has no layer " + std::to_string(move.layer);
  return std::nullopt;
}

}  // namespace

bool TakeStartOption(StartOptions& options, int& i, int argc, char** argv) {
  std::string_view arg = argv[i];
  if (arg == "--debug") {
    options.debug = true;
    return true;
  }
  if (arg != "--start" && arg != "--set" && arg != "--load" && arg != "--watch" &&
      arg != "--lang") {
    return false;
  }
  if (i + 1 >= argc) throw UsageError(std::string(arg) + " needs a value");
  // Leaves i on the value, so the caller's own step goes on to the next option. A repeated
  // --start, --load or --lang replaces the earlier one, while --set and --watch add up.
  std::string value = argv[++i];
  if (arg == "--start") {
    auto [move, layerGiven] = ReadPlace(value);
    options.start = move;
    options.startLayerGiven = layerGiven;
  } else if (arg == "--set") {
    options.sets.push_back(ReadSet(value));
  } else if (arg == "--lang") {
    options.language = value;
  } else if (arg == "--load") {
    std::optional<std::int32_t> slot = WholeNumber(value);
    // Only the form is checked here; a slot such as 12 passes until RefuseStartOptions tests the
    // range.
    if (!slot) throw UsageError("--load wants a slot number, not " + Excerpt(value));
    options.load = *slot;
  } else {
    for (std::string& name : ReadNames(value)) options.watch.push_back(std::move(name));
  }
  return true;
}

std::optional<std::string> RefuseStartOptions(Game& game, StartOptions& options) {
  if (options.start) {
    if (auto why = RefusePlace(game, *options.start, options.startLayerGiven))
      return "--start: " + *why;
  }
  if (options.load) {
    int slot = *options.load;
    if (slot < 0 || slot >= kSaveSlots)
      return "--load: there is no slot " + std::to_string(slot) + " (slots 0 to 9)";
    if (auto why = RefuseSlot(game, slot)) return "--load: " + *why;
  }
  return std::nullopt;
}

void SetStartVariables(const StartOptions& options) {
  for (const auto& [name, value] : options.sets) {
    ParsedNumber number = ParseNumber(value);
    GlobalScriptEngine().FindVariable(name) =
        number.ok ? MakeNumber(number.value) : MakeText(Str255(value).view());
  }
}

void ApplyStartPlace(Game& game, const StartOptions& options) {
  // The load comes second, so with both options the save is put back over the place travelled to.
  // LoadFromSlot leaves a change of map as a request, which CarryOutRequests must then make.
  if (options.start) TravelTo(game, *options.start);
  if (options.load && LoadFromSlot(game, *options.load)) CarryOutRequests(game);
}
