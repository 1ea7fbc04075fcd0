// The game's data files, as the build copies them for play, hold none of
// the faults that the engine passes over in silence: a text line longer
// than the pager shows, a menu label wider than its window, a jump to a
// node or menu that does not exist (the conversation just ends), an actor
// whose conversation file is missing (Ctrl then only logs it), an actor
// placed in a wall, a gap through which one walks off the map (the map's
// border is no wall by itself).
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "talk/talkfile.h"
#include "ui/window.h"
#include "world/actor.h"
#include "world/cells.h"
#include "world/tilemap.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = BUILD_ROOT "/game/data";
constexpr std::size_t kPagerColumns = 308 / kTextCell;  // the conversation pager's width

std::vector<fs::path> TalkFiles() {
  std::vector<fs::path> files;
  for (const auto& file : fs::directory_iterator(kData)) {
    if (file.path().extension() == ".TLK") files.push_back(file.path());
  }
  return files;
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
  std::vector<fs::path> files = TalkFiles();
  ASSERT_FALSE(files.empty()) << "no conversation files in " << kData;
  for (const fs::path& file : files) {
    for (const std::string& fault : TalkFaults(file)) ADD_FAILURE() << fault;
  }
}

TEST(GameData, EveryActorsConversationFileIsThere) {
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  DefTree tree;
  LoadDefFile(tree, kinds, (kData / "MAP1.DEF").string());
  int scripts = 0;
  VisitDefLines(tree, [&](const DefLine& line, std::size_t) {
    if (line.key == "Script") {
      ++scripts;
      std::string script = StripQuotes(line.value).str();
      EXPECT_TRUE(fs::exists(kData / script)) << script << ", named in MAP1.DEF, is not in " << kData;
    }
    return true;
  });
  EXPECT_GT(scripts, 0) << "no actor of MAP1.DEF has a conversation";
}

// The cells an actor can reach from where it stands, on its own layer,
// by the walls of the attribute words: a move enters a cell unless the
// cell's wall on that side stops it, as the engine's move test rules. A
// cell outside the map is reached but not left.
std::set<std::pair<int, int>> Reachable(const TileMap& map, const Actor& actor) {
  struct Step {
    int dx, dy;
    std::uint16_t wall;
  };
  const Step steps[] = {{1, 0, kAttrWallLeft}, {-1, 0, kAttrWallRight},
                        {0, 1, kAttrWallTop}, {0, -1, kAttrWallBottom}};
  std::pair<int, int> start{actor.X / kTileSize, actor.Y / kTileSize};
  std::set<std::pair<int, int>> seen{start};
  std::deque<std::pair<int, int>> open{start};
  while (!open.empty()) {
    auto [x, y] = open.front();
    open.pop_front();
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height) continue;
    for (const Step& step : steps) {
      std::pair<int, int> next{x + step.dx, y + step.dy};
      std::uint8_t value = GetCell(map, std::uint16_t(next.first), std::uint16_t(next.second), actor.Layer);
      if ((map.Attr[value] & step.wall) == 0 && seen.insert(next).second) open.push_back(next);
    }
  }
  return seen;
}

TEST(GameData, EveryoneStandsInTheOpenAndNobodyWalksOffTheMap) {
  const fs::path here = fs::current_path();
  fs::current_path(kData);
  TileMap map;
  LoadMap(map, "MAP1.DEF");
  fs::current_path(here);
  constexpr std::uint16_t kWalls = kAttrWallLeft | kAttrWallRight | kAttrWallTop | kAttrWallBottom;
  for (const Actor& actor : map.Actors.Members) {
    const std::string who = actor.Class.str() + " at (" + std::to_string(actor.X / kTileSize) + ", " +
                            std::to_string(actor.Y / kTileSize) + ")";
    std::uint8_t value = GetCell(map, std::uint16_t(actor.X / kTileSize),
                                 std::uint16_t(actor.Y / kTileSize), actor.Layer);
    EXPECT_EQ(map.Attr[value] & kWalls, 0) << who << " stands in a wall";
    for (auto [x, y] : Reachable(map, actor)) {
      bool inside = x >= 0 && y >= 0 && x < map.Width && y < map.Height;
      ASSERT_TRUE(inside) << who << " can walk off the map at (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
