// The maker's console and overlay end to end through engine-replay
// --debug: lines
// typed as key bytes (Shift for capitals and symbols) run as statements of
// the game's script engine with the engine's functions, their values shown
// as calc prints them; the history kept in CONSOLE.TXT between runs; the
// world's clock standing still while the console is open; and nothing of
// it without --debug. F2 shows the overlay's line with the variables of
// --watch, and hides it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/shell/two_map_game.h"
#include "video/pngio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kF2 = 0x3C, kOverlayRows = 10;
constexpr int kBackquote = 0x29, kShift = 0x2A, kEnter = 28, kEscape = 1, kUp = 72;
constexpr int kRowTop = 152;  // the console's first row of text

// Key events of a session, 30 virtual ms apart, written as a keys file.
class Keys {
 public:
  explicit Keys(int startMs) : ms_(startMs) {}
  Keys& Tap(int code, bool shift = false) {
    if (shift) Line("down", kShift);
    Line("down", code);
    Line("up", code);
    if (shift) Line("up", kShift);
    return *this;
  }
  // The text by the US layout: letters, digits, space and the symbols used.
  Keys& Type(const std::string& text) {
    static const std::map<char, std::pair<int, bool>> kCodes = [] {
      std::map<char, std::pair<int, bool>> codes;
      const std::string rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
      const int firsts[] = {0x02, 0x10, 0x1E, 0x2C};
      for (int r = 0; r < 4; ++r) {
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
          char c = rows[r][i];
          codes[c] = {firsts[r] + int(i), false};
          if (c >= 'a') codes[char(c - 'a' + 'A')] = {firsts[r] + int(i), true};
        }
      }
      codes[' '] = {0x39, false};
      codes['='] = {0x0D, false};
      codes[','] = {0x33, false};
      codes['.'] = {0x34, false};
      codes['*'] = {0x09, true};
      codes['('] = {0x0A, true};
      codes[')'] = {0x0B, true};
      codes['"'] = {0x28, true};
      return codes;
    }();
    for (char c : text) Tap(kCodes.at(c).first, kCodes.at(c).second);
    return *this;
  }
  Keys& Wait(int ms) {
    ms_ += ms;
    return *this;
  }
  int Now() const { return ms_; }
  void Write(const std::string& name) const { std::ofstream(name) << text_; }

 private:
  void Line(const char* action, int code) {
    text_ += std::to_string(ms_) + " " + action + " " + std::to_string(code) + "\n";
    ms_ += 30;
  }
  int ms_;
  std::string text_;
};

class ReplayConsole : public TwoMapGame {
 protected:
  void SetUp() override {
    TwoMapGame::SetUp();
    WriteGame(TEST_FIXTURES "/mapsgame");
    // The bundled game's font, so that the console's text shows.
    fs::copy_file(BUILD_ROOT "/game/data/FONT.BIN", "FONT.BIN",
                  fs::copy_options::overwrite_existing);
  }
  // Plays the keys with --debug and a snapshot at the moment.
  static void Play(const Keys& keys, int snapMs, const std::string& snap,
                   const std::string& more = "--debug") {
    keys.Write("console.keys");
    ASSERT_EQ(RunReplay("--keys console.keys " + more + " --until " + std::to_string(snapMs + 100) +
                            " --snap " + std::to_string(snapMs) + "=" + snap,
                        "replay.err"),
              0)
        << FileText("replay.err");
  }
  static std::uint8_t At(const PngPicture& shot, int x, int y) {
    return shot.pixels[std::size_t(y) * shot.width + x];
  }
  // The pixels of the console's text row (0 the top, 4 the line typed).
  static std::vector<std::uint8_t> Row(const std::string& file, int row) {
    PngPicture shot = ReadPng(file);
    auto first = shot.pixels.begin() + std::size_t(kRowTop + 8 * row) * shot.width;
    return {first, first + 8 * shot.width};
  }
};

TEST_F(ReplayConsole, AStatementTypedWithShiftWarpsWithGoToMap) {
  Keys keys(300);
  keys.Tap(kBackquote).Type("GoToMap(\"MAP2.DEF\", 32, 32, 0)").Tap(kEnter).Tap(kEscape);
  Play(keys, keys.Now() + 200, "warp.png");
  // The second map's tiles around the player at (32, 32), the console gone.
  PngPicture shot = ReadPng("warp.png");
  for (auto [x, y] : {std::pair{100, 100}, {300, 190}, {10, 10}, {300, 160}})
    EXPECT_EQ(At(shot, x, y), SlotColour(kSecondTiles, 1)) << x << "," << y;
  EXPECT_GE(At(shot, 40, 40), kSpriteColours + 1);
}

TEST_F(ReplayConsole, ValuesShowAsCalcPrintsThemAndVariablesAndCellsAreTheGames) {
  // The first map's arrival set cell (19, 0) to 3; a variable set, then read.
  Keys keys(300);
  keys.Tap(kBackquote).Type("Gold = 7*6").Tap(kEnter).Type("Gold").Tap(kEnter);
  Play(keys, keys.Now() + 100, "gold.png");
  Keys cell(300);
  cell.Tap(kBackquote).Type("GetCell(0, 19, 0)").Tap(kEnter);
  Play(cell, cell.Now() + 100, "cell.png");
  // The same values typed as numbers: their answers are the same rows.
  for (auto [typed, file] : {std::pair{"42", "42.png"}, {"3", "3.png"}, {"4", "4.png"}}) {
    Keys plain(300);
    plain.Tap(kBackquote).Type(typed).Tap(kEnter);
    Play(plain, plain.Now() + 100, file);
  }
  EXPECT_EQ(Row("gold.png", 3), Row("42.png", 3));
  EXPECT_EQ(Row("gold.png", 1), Row("42.png", 3));
  EXPECT_EQ(Row("cell.png", 3), Row("3.png", 3));
  EXPECT_NE(Row("cell.png", 3), Row("4.png", 3));
  // The line typed, and the map above the console as it was.
  EXPECT_NE(Row("cell.png", 2), Row("3.png", 2));
  EXPECT_EQ(At(ReadPng("cell.png"), 100, 100), SlotColour(0, 0));
}

TEST_F(ReplayConsole, ALineThatStopsTheScannerGivesTheEmptyTextAndTheGameGoesOn) {
  Keys keys(300);
  keys.Tap(kBackquote).Type(std::string(255, 'a')).Tap(kEnter).Type("42").Tap(kEnter);
  Play(keys, keys.Now() + 100, "stopped.png");
  Keys plain(300);
  plain.Tap(kBackquote).Type("42").Tap(kEnter);
  Play(plain, plain.Now() + 100, "42.png");
  EXPECT_EQ(Row("stopped.png", 3), Row("42.png", 3));
  // The empty answer, then the note.
  EXPECT_EQ(Row("stopped.png", 0), Row("42.png", 0));
  EXPECT_NE(Row("stopped.png", 1), Row("42.png", 1));
}

TEST_F(ReplayConsole, TheHistoryIsKeptInConsoleTxtBetweenRuns) {
  Keys first(300);
  first.Tap(kBackquote).Type("Gold = 5").Tap(kEnter).Type("Gold").Tap(kEnter).Tap(kEscape);
  Play(first, first.Now() + 100, "first.png");
  EXPECT_EQ(FileText("CONSOLE.TXT"), "Gold = 5\nGold\n");
  // The next run goes up through both lines and runs the first again.
  Keys second(300);
  second.Tap(kBackquote).Tap(kUp).Tap(kUp).Tap(kEnter).Tap(kEscape);
  Play(second, second.Now() + 100, "second.png");
  EXPECT_EQ(FileText("CONSOLE.TXT"), "Gold = 5\nGold\nGold = 5\n");
}

TEST_F(ReplayConsole, TheWorldsClockStandsStillWhileTheConsoleIsOpen) {
  // A save taken from the console holds the game's clock: opened at the
  // same moment, the same save whether the console stood open for two
  // seconds first or not; opened two seconds later, another.
  auto saveFromConsole = [](int openMs, int waitMs, const std::string& copy) {
    Keys keys(openMs);
    keys.Tap(kBackquote).Wait(waitMs).Type("SaveGame(1)").Tap(kEnter).Tap(kEscape);
    Play(keys, keys.Now() + 100, "clock.png");
    fs::rename("SAVE1.SAV", copy);
  };
  saveFromConsole(300, 0, "at-once.sav");
  saveFromConsole(300, 2000, "waited.sav");
  saveFromConsole(2300, 0, "later.sav");
  EXPECT_EQ(FileText("at-once.sav"), FileText("waited.sav"));
  EXPECT_NE(FileText("at-once.sav"), FileText("later.sav"));
}

TEST_F(ReplayConsole, WithoutDebugTheBackquoteDoesNothing) {
  Keys keys(300);
  keys.Tap(kBackquote).Type("GoToMap(\"MAP2.DEF\", 32, 32, 0)").Tap(kEnter);
  Play(keys, keys.Now() + 100, "plain.png", "");
  EXPECT_FALSE(fs::exists("CONSOLE.TXT"));
  EXPECT_EQ(At(ReadPng("plain.png"), 100, 180), SlotColour(0, 0));
}

// The top rows of the snapshot, where the overlay's line is drawn, or the
// rest below them.
std::vector<std::uint8_t> Band(const std::string& file, bool top) {
  PngPicture shot = ReadPng(file);
  auto split = shot.pixels.begin() + std::size_t(kOverlayRows) * shot.width;
  return top ? std::vector<std::uint8_t>(shot.pixels.begin(), split)
             : std::vector<std::uint8_t>(split, shot.pixels.end());
}

TEST_F(ReplayConsole, F2ShowsTheOverlaysLineWithTheWatchedVariablesAndHidesIt) {
  Keys shown(300);
  shown.Tap(kF2);
  Play(shown, 1500, "none.png", "--debug");
  std::filesystem::rename("none.png", "plain.png");
  Keys none(300);
  Play(none.Wait(0), 1500, "none.png", "--debug");
  Play(shown, 1500, "42.png", "--debug --set Gold=42 --watch Gold");
  Play(shown, 1500, "43.png", "--debug --set Gold=43 --watch Gold");
  // The line over the top, the rest of the picture as without it.
  EXPECT_NE(Band("plain.png", true), Band("none.png", true));
  EXPECT_EQ(Band("plain.png", false), Band("none.png", false));
  EXPECT_NE(Band("42.png", true), Band("plain.png", true));
  EXPECT_NE(Band("42.png", true), Band("43.png", true));
  // A second press hides it; without --debug F2 shows nothing.
  Keys twice(300);
  twice.Tap(kF2).Wait(300).Tap(kF2);
  Play(twice, 1500, "hidden.png", "--debug");
  EXPECT_EQ(Band("hidden.png", true), Band("none.png", true));
  Play(shown, 1500, "player.png", "");
  EXPECT_EQ(Band("player.png", true), Band("none.png", true));
}

}  // namespace
