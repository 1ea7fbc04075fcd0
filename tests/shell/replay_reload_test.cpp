// The maker's reload end to end through engine-replay --debug --change on
// the virtual clock: a file changed at a moment gives from then on the
// frames of a run that had it from the start; a talk file changed while a
// conversation is open changes the next conversation only; a map whose
// size changed is entered afresh with the player kept in place; a file
// that does not load leaves the game going as it was; F8 gives the frames
// of a fresh start; a recorded session with changes plays back exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/two_map_game.h"
#include "video/pngio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMessageTop = 160;  // the message window's top row

class ReplayReload : public TwoMapGame {
 protected:
  void SetUp() override {
    TwoMapGame::SetUp();
    WriteGame(TEST_FIXTURES "/mapsgame");
    fs::create_directory("new");
    // The bundled game's font, so that the message window's text shows.
    fs::copy_file(BUILD_ROOT "/game/data/FONT.BIN", "FONT.BIN",
                  fs::copy_options::overwrite_existing);
  }
  // Runs the game in "game" (a copy of the folder made now), with the keys
  // and the arguments, until the time; its standard error is kept.
  static void Play(const std::string& keys, const std::string& args, int untilMs,
                   const std::string& folder = "game") {
    fs::remove_all(folder);
    fs::create_directory(folder);
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    WriteText("play.keys", keys);
    ASSERT_EQ(RunReplay("--keys play.keys --debug --until " + std::to_string(untilMs) + " " + args +
                            " " + folder,
                        "replay.err"),
              0)
        << FileText("replay.err");
  }
  static std::string Change(int ms, const std::string& name) {
    return " --change " + std::to_string(ms) + "=" + name + "=new/" + name;
  }
  static std::string Snap(int ms, const std::string& file) {
    return " --snap " + std::to_string(ms) + "=" + file;
  }
  // The rows of the snapshot above the message window, or all of them.
  static std::vector<std::uint8_t> Rows(const std::string& file, bool aboveMessage = false) {
    PngPicture shot = ReadPng(file);
    std::size_t end = aboveMessage ? std::size_t(kMessageTop) * shot.width : shot.pixels.size();
    return {shot.pixels.begin(), shot.pixels.begin() + static_cast<std::ptrdiff_t>(end)};
  }
  // The cell value the snapshot shows at the cell (camera at 0, 0): the
  // tile of value v is picture slot v - 1.
  static int Cell(const std::string& file, int x, int y) {
    PngPicture shot = ReadPng(file);
    std::uint8_t colour = shot.pixels[std::size_t(y * 16 + 8) * shot.width + x * 16 + 8];
    for (int value = 1; value < kSheetSlots; ++value) {
      if (SlotColour(0, value - 1) == colour) return value;
    }
    return -1;
  }
  static std::vector<std::uint8_t> CellsWith(int x, int y, std::uint8_t value) {
    std::vector<std::uint8_t> cells(kWidth * kHeight, 1);
    cells[y * kWidth + x] = value;
    return cells;
  }
};

// The player walks up a cell at 2 s and back at 2.5 s.
const std::string kWalk = "2000 down 72\n2150 up 72\n2500 down 80\n2650 up 80\n";

TEST_F(ReplayReload, ACellFileChangedGivesTheFramesOfARunThatHadItFromTheStart) {
  WriteBytes("new/MAP1.MAP", CellsWith(3, 8, 4));
  std::string snaps =
      Snap(1300, "changed-1.png") + Snap(3500, "changed-2.png") + Snap(4000, "changed-3.png");
  Play(kWalk, Change(1000, "MAP1.MAP") + snaps, 4100);
  fs::copy_file("new/MAP1.MAP", "MAP1.MAP", fs::copy_options::overwrite_existing);
  Play(kWalk, Snap(1300, "fresh-1.png") + Snap(3500, "fresh-2.png") + Snap(4000, "fresh-3.png"),
       4100);

  EXPECT_EQ(Cell("changed-1.png", 3, 8), 4);
  // The message window says what was reloaded, and only that differs.
  EXPECT_EQ(Rows("changed-1.png", true), Rows("fresh-1.png", true));
  EXPECT_NE(Rows("changed-1.png"), Rows("fresh-1.png"));
  EXPECT_EQ(Rows("changed-2.png"), Rows("fresh-2.png"));
  EXPECT_EQ(Rows("changed-3.png"), Rows("fresh-3.png"));
}

TEST_F(ReplayReload, ATalkFileChangedInAConversationChangesTheNextOneOnly) {
  // The new talk file lights the cell at column 4, row 4 in place of 2, 2.
  WriteText("new/WHAT.TLK",
            "#node main\n\\The other lantern.\n_expr lit = SetCell(0, 4, 4, 6)\n#end\n");
  // A conversation from 0.5 s to 1.3 s, the change at 0.8 s; another at 2 s.
  std::string keys = "500 down 57\n1200 down 28\n1250 up 28\n1300 up 57\n";
  std::string again = keys + "2000 down 57\n2300 down 28\n2350 up 28\n2400 up 57\n";
  Play(again, Change(800, "WHAT.TLK") + Snap(1900, "first.png") + Snap(3000, "second.png"), 3100);
  EXPECT_EQ(Cell("first.png", 2, 2), 5);
  EXPECT_EQ(Cell("first.png", 4, 4), 1);
  EXPECT_EQ(Cell("second.png", 4, 4), 6);
}

TEST_F(ReplayReload, AMapWhoseSizeChangedIsEnteredAfreshWithThePlayerInPlace) {
  // The map grows by two columns and counts its arrivals; F5 at 3 s saves.
  std::string def = FileText("MAP1.DEF");
  def.replace(def.find("Width 20"), 8, "Width 22");
  def.replace(def.find("_expr mark"), 0, "_expr arrivals = arrivals + 1\n        ");
  WriteText("new/MAP1.DEF", def);
  WriteBytes("new/MAP1.MAP", std::vector<std::uint8_t>((kWidth + 2) * kHeight, 1));
  std::string keys = "500 down 72\n650 up 72\n3000 down 63\n3050 up 63\n";
  Play(keys, Change(1000, "MAP1.MAP") + Change(1000, "MAP1.DEF"), 3500);
  std::string save = FileText("game/SAVE0.SAV");
  EXPECT_NE(save.find("Size 22 13 1"), std::string::npos) << save;
  EXPECT_NE(save.find("Actor 144 80 0 "), std::string::npos) << save;
  EXPECT_NE(save.find("Var \"arrivals\" n3ff0000000000000"), std::string::npos) << save;
}

TEST_F(ReplayReload, AFileThatDoesNotLoadLeavesTheGameGoingAsItWas) {
  // The new definition names a tile set that is not there.
  std::string def = FileText("MAP1.DEF");
  def.replace(def.find("#map\n"), 5, "#map\n    TileSetFileName \"NONE.PCX\"\n");
  WriteText("new/MAP1.DEF", def);
  Play(kWalk, Change(1000, "MAP1.DEF") + Snap(1300, "refused.png") + Snap(4000, "later.png"), 4100);
  std::string err = FileText("replay.err");
  EXPECT_NE(err.find("the game was not reloaded: "), std::string::npos) << err;
  EXPECT_NE(err.find("NONE.PCX"), std::string::npos) << err;
  Play(kWalk, Snap(1300, "plain.png") + Snap(4000, "plain-later.png"), 4100, "plain");
  EXPECT_EQ(Rows("refused.png", true), Rows("plain.png", true));
  EXPECT_NE(Rows("refused.png"), Rows("plain.png"));
  EXPECT_EQ(Rows("later.png"), Rows("plain-later.png"));
}

TEST_F(ReplayReload, AFaultTheEnginePassesOverIsShownAndTheGameReloads) {
  // A misspelt key at line 7, which the engine passes over; the clean
  // change drops the exit to the missing map, which deflint finds too.
  std::string def = FileText("MAP1.DEF");
  std::string faulty = def;
  faulty.replace(faulty.find("    Height 13\n"), 0, "    Widht 20\n");
  WriteText("new/MAP1.DEF", faulty);
  Play(kWalk, Change(1000, "MAP1.DEF") + Snap(1300, "fault.png") + Snap(4000, "fault-later.png"),
       4100);
  std::string err = FileText("replay.err");
  EXPECT_NE(err.find("MAP1.DEF:7: \"Widht\" is not a key read in \"#map\": did you mean Width?\n"
                     "MAP1.DEF:28: the exit's map MISSING.DEF does not exist\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("the game was not reloaded"), std::string::npos) << err;

  std::string clean = def;
  std::size_t exit = clean.rfind("    #exit");
  clean.erase(exit, clean.find("#end\n", exit) + 5 - exit);
  WriteText("new/MAP1.DEF", clean);
  Play(kWalk, Change(1000, "MAP1.DEF") + Snap(1300, "clean.png") + Snap(4000, "clean-later.png"),
       4100, "clean");
  std::string cleanErr = FileText("replay.err");
  EXPECT_EQ(cleanErr.find("MAP1.DEF:"), std::string::npos) << cleanErr;
  // Only the message window differs: the finding against "Reloaded MAP1.DEF.".
  EXPECT_EQ(Rows("fault.png", true), Rows("clean.png", true));
  EXPECT_NE(Rows("fault.png"), Rows("clean.png"));
  EXPECT_EQ(Rows("fault-later.png"), Rows("clean-later.png"));
}

TEST_F(ReplayReload, F8GivesTheFramesOfAFreshStart) {
  // Walked off, a cell changed from the console's function, then F8.
  Play("300 down 72\n450 up 72\n1500 down 66\n1550 up 66\n",
       Snap(1400, "walked.png") + Snap(1700, "restarted.png"), 1800);
  Play("", Snap(200, "start.png"), 300, "plain");
  EXPECT_NE(Rows("walked.png"), Rows("start.png"));
  EXPECT_EQ(Rows("restarted.png"), Rows("start.png"));
}

TEST_F(ReplayReload, ARecordedSessionWithChangesPlaysBackExactly) {
  WriteBytes("new/MAP1.MAP", CellsWith(3, 8, 4));
  std::string changes = Change(1000, "MAP1.MAP");
  Play(kWalk, changes + " --record rec.ses" + Snap(1300, "rec.png") + Snap(4000, "rec-2.png"),
       4100);
  EXPECT_NE(FileText("rec.ses").find("\nL "), std::string::npos);
  ASSERT_EQ(RunCommand("cp MAP1.MAP game/MAP1.MAP").status, 0);
  ASSERT_EQ(RunReplay("--play rec.ses --debug" + changes + Snap(1300, "play.png") +
                          Snap(4000, "play-2.png") + " game",
                      "play.err"),
            0)
      << FileText("play.err");
  EXPECT_EQ(Rows("play.png"), Rows("rec.png"));
  EXPECT_EQ(Rows("play-2.png"), Rows("rec-2.png"));
  EXPECT_EQ(Cell("play.png", 3, 8), 4);
}

}  // namespace
