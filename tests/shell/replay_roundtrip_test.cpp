// Every state the engine's replays reach saves and loads back exactly: each
// game is played once as its keys say and once saved and loaded again
// (F5 and F9 in one frame) every quarter of a second, and both runs must
// end with the same frame, the same sounds, the same DEBUG.INF and a final
// save that is the same byte for byte. A save that the engine wrote and
// then refused would show as a line on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/two_map_game.h"

namespace {

constexpr int kSaveKey = 63;  // F5
constexpr int kLoadKey = 67;  // F9
constexpr int kEvery = 250;   // virtual ms between two round trips
constexpr int kHold = 50;     // how long each key is held
// The last round trip lies this long before the end, so that its message
// has gone from the window when the runs are compared.
constexpr int kQuiet = 2500;

struct KeyEvent {
  int ms;
  std::string what;  // "down" or "up"
  int code;
};

// The key events of a keys file, without its own presses of F5 and F9.
std::vector<KeyEvent> GameKeys(const std::string& file) {
  std::vector<KeyEvent> events;
  std::istringstream lines(FileText(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    KeyEvent event;
    if (!(words >> event.ms >> event.what >> event.code)) continue;
    if (event.code != kSaveKey && event.code != kLoadKey) events.push_back(event);
  }
  return events;
}

void Press(std::vector<KeyEvent>& events, int ms, int code) {
  events.push_back({ms, "down", code});
  events.push_back({ms + kHold, "up", code});
}

void WriteKeys(const std::string& file, std::vector<KeyEvent> events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.ms < b.ms; });
  std::ostringstream text;
  for (const KeyEvent& e : events) text << e.ms << ' ' << e.what << ' ' << e.code << '\n';
  WriteFile(file, text.str());
}

// What a run leaves to compare.
struct RunEnd {
  std::string hash, sounds, debugLog, save, errors;
};

RunEnd Play(const std::string& keys, int end) {
  std::string args = "--keys " + keys + " --until " + std::to_string(end + 500) +
                     " --hash --sound-log sounds.log > hash.txt";
  EXPECT_EQ(RunReplay(args, "replay.err"), 0) << keys << ": " << FileText("replay.err");
  return {FileText("hash.txt"), FileText("sounds.log"), FileText("DEBUG.INF"),
          FileText("SAVE0.SAV"), FileText("replay.err")};
}

// A game of the tests: how its folder is made, its keys, and when it ends.
struct GameCase {
  const char* name;
  std::function<void()> write;
  std::string keys;  // a file the game's folder holds
  int end;           // virtual ms, after the game's last key
};

class ReplayRoundTrip : public TwoMapGame {
 protected:
  // Plays the game both ways; returns how many round trips were made.
  int CheckRoundTrips(const GameCase& c) {
    SCOPED_TRACE(c.name);
    c.write();
    std::vector<KeyEvent> plain = GameKeys(c.keys);
    Press(plain, c.end, kSaveKey);
    std::vector<KeyEvent> trips = plain;
    int count = 0;
    for (int ms = kEvery; ms < c.end - kQuiet; ms += kEvery, ++count) {
      Press(trips, ms, kSaveKey);
      Press(trips, ms, kLoadKey);
    }
    WriteKeys("plain.keys", plain);
    WriteKeys("trips.keys", trips);
    RunEnd once = Play("plain.keys", c.end);
    RunEnd saved = Play("trips.keys", c.end);
    EXPECT_EQ(saved.errors, "") << "a save refused";
    EXPECT_NE(once.save, "") << "no final save";
    EXPECT_EQ(saved.save, once.save);
    EXPECT_EQ(saved.hash, once.hash);
    EXPECT_EQ(saved.sounds, once.sounds);
    EXPECT_EQ(saved.debugLog, once.debugLog);
    return count;
  }
  static void WriteBundled() { CopyFixtures(BUILD_ROOT "/game/data"); }
  static void WriteFixtureGame(const char* folder) {
    WriteGame(std::string(TEST_FIXTURES "/") + folder);
  }
};

TEST_F(ReplayRoundTrip, TheBundledGamesQuestSavesAndLoadsBackAtEveryMoment) {
  GameCase quest{"quest", WriteBundled, TEST_FIXTURES "/../game/quest.keys", 199500};
  EXPECT_GT(CheckRoundTrips(quest), 780);
}

TEST_F(ReplayRoundTrip, TheBundledGamesTourSavesAndLoadsBackAtEveryMoment) {
  GameCase tour{"tour", WriteBundled, TEST_FIXTURES "/../game/tour.keys", 119000};
  EXPECT_GT(CheckRoundTrips(tour), 460);
}

TEST_F(ReplayRoundTrip, TheTestGamesOfSeveralMapsSaveAndLoadBackAtEveryMoment) {
  const GameCase cases[] = {
      {"doors", [] { WriteFixtureGame("mapsgame"); }, "doors.keys", 6000},
      {"saved game", [] { WriteFixtureGame("savegame"); }, "play.keys", 6000},
  };
  for (const GameCase& c : cases) {
    TempFolder folder(c.name);
    InFolder in(folder.path());
    CheckRoundTrips(c);
  }
}

// The world functions at their edges: an actor put far off at the ends of
// 32 bits, a map gone to under other names, a cell and an actor changed.
constexpr const char* kEdgesTalk =
    "#node main\n\\To the edges.\n"
    "_expr far = PlaceActor(\"Walker\", 2147483647, -2147483648, 0)\n"
    "_expr off = PlaceActor(\"Ghost\", 2000000000, 112, 0)\n"
    "_expr lit = SetCell(0, 2, 2, 199)\n"
    "_expr moved = GoToMap(\"./MAP2.DEF\", 32, 48, 0)\n"
    "#end\n";

TEST_F(ReplayRoundTrip, PlacesAtTheEdgesOfTheWorldSaveAndLoadBack) {
  GameCase edges{"edges",
                 [] {
                   WriteFixtureGame("savegame");
                   WriteFile("WHAT.TLK", kEdgesTalk);
                 },
                 "play.keys", 8000};
  CheckRoundTrips(edges);
  EXPECT_NE(FileText("SAVE0.SAV").find("#map \".\\2fMAP2.DEF\""), std::string::npos)
      << "the second map under the name it was first gone to";
  EXPECT_NE(FileText("SAVE0.SAV").find("Actor 2147483647 -2147483648 0"), std::string::npos);
}

}  // namespace
