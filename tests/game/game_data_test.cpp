// The game's data files, as the build copies them for play, hold none of
// the faults that the engine passes over in silence: a text line longer
// than the pager shows, a menu label wider than its window, a jump to a
// node or menu that does not exist (the conversation just ends), an actor
// whose conversation file is missing (Ctrl then only logs it), an actor
// placed in a wall, a gap through which one walks off a map (a map's
// border is no wall by itself), an exit that lies in a wall, between cells
// (it never fires) or leads into a wall. Every map of the game is checked.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "talk/talkfile.h"
#include "ui/window.h"
#include "world/actor.h"
#include "world/cells.h"
#include "world/exits.h"
#include "world/tilemap.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = BUILD_ROOT "/game/data";
constexpr std::size_t kPagerColumns = 308 / kTextCell;  // the conversation pager's width

// The files of the data folder with the given extension.
std::vector<fs::path> DataFiles(std::string_view extension) {
  std::vector<fs::path> files;
  for (const auto& file : fs::directory_iterator(kData)) {
    if (file.path().extension() == extension) files.push_back(file.path());
  }
  return files;
}

// A map of the game loaded as the engine loads it, from the data folder.
std::unique_ptr<TileMap> LoadGameMap(const std::string& name) {
  const fs::path here = fs::current_path();
  fs::current_path(kData);
  auto map = std::make_unique<TileMap>();
  LoadMap(*map, name);
  fs::current_path(here);
  return map;
}

// Every map definition of the game by its file name.
std::vector<std::string> MapFiles() {
  std::vector<std::string> names;
  for (const fs::path& file : DataFiles(".DEF")) names.push_back(file.filename().string());
  return names;
}

// A jump as the conversation runner reads it: the first token names it.
std::string FirstToken(std::string_view text) {
  Str255 rest(text);
  return NextToken(rest).str();
}

// Where a menu item leads, as the runner reads its action: nothing or an
// "#endconv" ends the conversation (empty result), "#callnode" or
// "#callmenu" name their target, any other word names a node.
struct Jump {
  std::string kind;  // "#node" or "#menu"; empty when the item ends the talk
  std::string name;
};

Jump ItemTarget(std::string_view value) {
  Str255 action(value);
  NextToken(action);  // the label
  StripIndent(action, kDefTabWidth);
  if (action.empty()) return {};
  if (action.view()[0] != '#') return {"#node", FirstToken(action)};
  Str255 command(action.view().substr(1));
  std::string word = NextToken(command).str();
  if (word == "callnode") return {"#node", NextToken(command).str()};
  if (word == "callmenu") return {"#menu", NextToken(command).str()};
  return {};
}

// Every fault of one talk file, one message each.
std::vector<std::string> TalkFaults(const fs::path& file) {
  DefTree tree;
  LoadTalkFile(tree, file.string());
  std::set<std::pair<std::string, std::string>> blocks;  // (kind, name)
  std::vector<Jump> jumps = {{"#node", "main"}};
  std::vector<std::string> faults;
  const std::string name = file.filename().string();
  VisitDefLines(tree, [&](const DefLine& line, std::size_t depth) {
    std::string_view key = line.key.view();
    if (depth == 0 && (key == "#node" || key == "#menu")) {
      blocks.insert({std::string(key), Trim(line.value).str()});
    } else if (key == "\\" && line.value.size() > kPagerColumns) {
      faults.push_back(name + ": the pager shows only " + std::to_string(kPagerColumns) +
                       " characters of \"" + line.value.str() + "\"");
    } else if (key == "callnode" || key == "callmenu") {
      jumps.push_back({key == "callnode" ? "#node" : "#menu", FirstToken(line.value)});
    } else if (key == "menuitem") {
      Str255 label = FirstToken(line.value);
      std::string_view shown = label.view().substr(label.view().starts_with('"') ? 1 : 0);
      if (shown.size() > std::size_t(kMaxMenuLabel)) {
        faults.push_back(name + ": the menu label \"" + std::string(shown) + "\" is too wide");
      }
      if (Jump jump = ItemTarget(line.value); !jump.kind.empty()) jumps.push_back(jump);
    }
    return true;
  });
  for (const Jump& jump : jumps) {
    if (!blocks.count({jump.kind, jump.name})) {
      faults.push_back(name + ": no \"" + jump.kind + " " + jump.name + "\" to go on at");
    }
  }
  return faults;
}

TEST(GameData, ConversationsFitTheirWindowsAndEveryJumpLeadsSomewhere) {
  std::vector<fs::path> files = DataFiles(".TLK");
  ASSERT_FALSE(files.empty()) << "no conversation files in " << kData;
  for (const fs::path& file : files) {
    for (const std::string& fault : TalkFaults(file)) ADD_FAILURE() << fault;
  }
}

TEST(GameData, EveryActorsConversationFileIsThere) {
  std::vector<std::string> maps = MapFiles();
  ASSERT_GE(maps.size(), 2u) << "the game has more than one map in " << kData;
  int scripts = 0;
  for (const std::string& name : maps) {
    std::unique_ptr<TileMap> map = LoadGameMap(name);
    for (const Actor& actor : map->Actors.Members) {
      if (actor.Script.empty()) continue;
      ++scripts;
      std::string script = StripQuotes(actor.Script.view()).str();
      EXPECT_TRUE(fs::exists(kData / script))
          << script << ", named in " << name << ", is not in " << kData;
    }
  }
  EXPECT_GT(scripts, 0) << "no actor of the game has a conversation";
}

// A place of a map in cells.
struct Place {
  int column, row;
  std::uint8_t layer;
};

Place CellOf(std::int32_t x, std::int32_t y, std::uint8_t layer) {
  return {x / kTileSize, y / kTileSize, layer};
}

std::string Shown(const Place& place) {
  return "(" + std::to_string(place.column) + ", " + std::to_string(place.row) + ") on layer " +
         std::to_string(place.layer);
}

constexpr std::uint16_t kWalls = kAttrWallLeft | kAttrWallRight | kAttrWallTop | kAttrWallBottom;

// Whether a cell is open: on the map and walled on no side.
bool IsOpen(const TileMap& map, const Place& place) {
  bool inside = place.column >= 0 && place.row >= 0 && place.column < map.Width &&
                place.row < map.Height && place.layer < map.Layers;
  std::uint8_t value =
      GetCell(map, std::uint16_t(place.column), std::uint16_t(place.row), place.layer);
  return inside && (map.Attr[value] & kWalls) == 0;
}

// The cells one can reach from a place, on its layer, by the walls of the
// attribute words: a move enters a cell unless the cell's wall on that
// side stops it, as the engine's move test rules. A cell outside the map is
// reached but not left.
std::set<std::pair<int, int>> Reachable(const TileMap& map, const Place& from) {
  struct Step {
    int dx, dy;
    std::uint16_t wall;
  };
  const Step steps[] = {{1, 0, kAttrWallLeft},
                        {-1, 0, kAttrWallRight},
                        {0, 1, kAttrWallTop},
                        {0, -1, kAttrWallBottom}};
  std::pair<int, int> start{from.column, from.row};
  std::set<std::pair<int, int>> seen{start};
  std::deque<std::pair<int, int>> open{start};
  while (!open.empty()) {
    auto [x, y] = open.front();
    open.pop_front();
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height) continue;
    for (const Step& step : steps) {
      std::pair<int, int> next{x + step.dx, y + step.dy};
      std::uint8_t value =
          GetCell(map, std::uint16_t(next.first), std::uint16_t(next.second), from.layer);
      if ((map.Attr[value] & step.wall) == 0 && seen.insert(next).second) open.push_back(next);
    }
  }
  return seen;
}

// Fails for the first cell reachable from the place that lies off the map.
void ExpectNoWayOffTheMap(const TileMap& map, const Place& from, const std::string& who) {
  for (auto [x, y] : Reachable(map, from)) {
    bool inside = x >= 0 && y >= 0 && x < map.Width && y < map.Height;
    ASSERT_TRUE(inside) << who << " can walk off the map at (" << x << ", " << y << ")";
  }
}

TEST(GameData, EveryoneStandsInTheOpenAndNobodyWalksOffTheMap) {
  for (const std::string& name : MapFiles()) {
    std::unique_ptr<TileMap> map = LoadGameMap(name);
    for (const Actor& actor : map->Actors.Members) {
      Place place = CellOf(actor.X, actor.Y, actor.Layer);
      const std::string who = name + ": " + actor.Class.str() + " at " + Shown(place);
      EXPECT_TRUE(IsOpen(*map, place)) << who << " stands in a wall or off the map";
      ExpectNoWayOffTheMap(*map, place, who);
    }
  }
}

// An exit fires only where the player stands still between moves, on a
// cell's corner, and puts the player where walking goes on from a cell.
bool OnACellsCorner(std::int32_t x, std::int32_t y) {
  return x % kTileSize == 0 && y % kTileSize == 0;
}

// Fails for each fault of one exit of the named map: its place, its map
// file and where it puts the player.
void ExpectSoundExit(const std::string& name, const TileMap& map, const MapExit& exit) {
  Place from = CellOf(exit.X, exit.Y, exit.Layer);
  std::string who = name;
  who.append(": the exit at ").append(Shown(from));
  EXPECT_TRUE(OnACellsCorner(exit.X, exit.Y)) << who << " is not on a cell's corner";
  EXPECT_TRUE(IsOpen(map, from)) << who << " lies in a wall or off the map";
  const std::string target = StripQuotes(exit.Map.view()).str();
  ASSERT_TRUE(fs::exists(kData / target)) << who << " leads to " << target << ", not in " << kData;
  std::unique_ptr<TileMap> there = LoadGameMap(target);
  Place to = CellOf(exit.ToX, exit.ToY, exit.ToLayer);
  who.append(" lands at ").append(Shown(to)).append(" of ").append(target);
  EXPECT_TRUE(OnACellsCorner(exit.ToX, exit.ToY)) << who << ", not on a cell's corner";
  EXPECT_TRUE(IsOpen(*there, to)) << who << ", in a wall or off the map";
  ExpectNoWayOffTheMap(*there, to, who + ": from there one");
}

TEST(GameData, EveryExitLeadsFromAnOpenCellToAnOpenCellOfAMapOfTheGame) {
  int exits = 0;
  for (const std::string& name : MapFiles()) {
    std::unique_ptr<TileMap> map = LoadGameMap(name);
    for (const MapExit& exit : map->Exits) {
      ++exits;
      ExpectSoundExit(name, *map, exit);
    }
  }
  EXPECT_GT(exits, 0) << "no map of the game has an exit";
}

}  // namespace
