// Recorded sessions and screenshots end to end, through engine-replay on a
// copy of the bundled game: a recorded run plays back to the same frames
// and screenshots, a file that is not a session of the game is refused
// with its line, F12 writes the frame shown under the next free name and
// leaves the world as it was, and the game's name heads a recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "tests/run_command.h"
#include "tests/temp_folder.h"
#include "video/pngio.h"

namespace {

namespace fs = std::filesystem;

// The bundled game is named by its Title.
constexpr std::string_view kHeader = "engine-session 1\ngame Brookfield\n";

class Session : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(game_);
    CopyFixtures(BUILD_ROOT "/game/data", game_);
  }
  // engine-replay in the game's folder; the output holds standard error too.
  CommandRun Replay(const std::string& args) {
    return RunCommand("cd '" + game_.string() + "' && '" BUILD_ROOT "/tools/engine-replay' " +
                      args + " 2>&1");
  }
  std::string Read(const std::string& name) const { return dir_.Read("brook/" + name); }
  void Write(const std::string& name, const std::string& bytes) const {
    dir_.Write("brook/" + name, bytes);
  }
  bool Exists(const std::string& name) const { return fs::exists(game_ / name); }

  TempFolder dir_{"session"};
  fs::path game_ = dir_.path() / "brook";
};

// A walk, F12, and the thinking conversation with a choice made, recorded
// and played back: the frames, the hash and the screenshot are the same,
// and the played run records the very same session again.
TEST_F(Session, ARecordedRunPlaysBackExactlyAndRecordsItselfAgain) {
  Write("k.keys",
        "300 down 72\n1500 up 72\n1800 down 77\n2300 up 77\n2400 down 88\n2420 up 88\n"
        "2600 down 57\n2700 up 57\n3400 down 28\n3450 up 28\n");
  CommandRun recorded =
      Replay("--keys k.keys --record s --until 7000 --snap 3000=a.png --snap 6000=b.png --hash");
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  CommandRun played = Replay("--play s --record t --snap 3000=c.png --snap 6000=d.png --hash");
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_EQ(played.output, recorded.output);
  EXPECT_EQ(Read("c.png"), Read("a.png"));
  EXPECT_EQ(Read("d.png"), Read("b.png"));
  EXPECT_NE(Read("a.png"), Read("b.png"));  // the run did go somewhere
  EXPECT_EQ(Read("t"), Read("s"));
  EXPECT_TRUE(Read("s").starts_with(kHeader)) << Read("s").substr(0, 60);
  // Each run wrote its screenshot of the same frame.
  ASSERT_TRUE(Exists("SHOT0001.PNG") && Exists("SHOT0002.PNG"));
  EXPECT_EQ(Read("SHOT0002.PNG"), Read("SHOT0001.PNG"));
}

// The file the user gave, and where the run stops making sense of it.
struct BadSession {
  const char* what;
  std::string text;
  std::string report;
};

// Shown by what it is, not as its bytes.
void PrintTo(const BadSession& session, std::ostream* os) { *os << session.what; }

class BadSessions : public Session, public testing::WithParamInterface<BadSession> {};

TEST_P(BadSessions, AreRefusedWithTheLine) {
  Write("s", GetParam().text);
  CommandRun run = Replay("--play s --hash");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find(GetParam().report), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;  // one line, no hash
}

const std::string kStart = std::string(kHeader) + "T 0\n";

INSTANTIATE_TEST_SUITE_P(
    Session, BadSessions,
    testing::Values(
        BadSession{"NoHeader", "T 0\nR\n", "cannot play s: not a session of this engine"},
        BadSession{"OtherVersion", "engine-session 2\ngame brook\n",
                   "cannot play s: not a session"},
        BadSession{"UnknownEvent", kStart + "Q\n", "cannot play s: line 4: not an event: \"Q\""},
        BadSession{"TicksWithoutNumber", kStart + "R\nT many\n",
                   "cannot play s: line 5: not a count: \"many\""},
        BadSession{"NegativeTicks", kStart + "R\nT -1\n", "line 5: not a count: \"-1\""},
        BadSession{"EmptyRun", kStart + "R*0\n", "line 4: not a count: \"0\""},
        BadSession{"HalfAByte", kStart + "R 4\n", "line 4: not key bytes: \" 4\""},
        BadSession{"NotHex", kStart + "R 4G\n", "line 4: not key bytes: \" 4G\""},
        // The engine takes the ticks before it waits for the first refresh.
        BadSession{
            "AnotherWay", std::string(kHeader) + "R\n",
            "cannot play s: line 3: the run went another way: a taking of ticks where the session "
            "has a refresh (was it recorded of this game, \"Brookfield\"?)"},
        BadSession{"AnotherWayInARun", kStart + "R*3\nT 1\nR\nR\n",
                   "line 4: the run went another way"},
        // Control bytes are shown, not sent to the terminal.
        BadSession{"BinaryBytes", kStart + "\x1b[2J\x07\xff\n",
                   "line 4: not an event: \"\\1b[2J\\07\\ff\""},
        BadSession{"BinaryCount", kStart + "T 1\x1b\n", "line 4: not a count: \"1\\1b\""},
        // More ticks than a session that has not begun can have counted.
        BadSession{"TicksBeyondTheSession", std::string(kHeader) + "T 2147483647\n",
                   "cannot play s: line 3: 2147483647 ticks: the session until here can have "
                   "taken 360000 more at most"},
        BadSession{"LineTooLong", kStart + "R" + std::string(1u << 20, ' ') + "\n",
                   "line 4: longer than 1048576 bytes"},
        BadSession{"DamagedFileLine", std::string(kHeader) + "file 12\nT 0\n",
                   "line 3: not a file of the game: \"file 12\""}),
    [](const testing::TestParamInfo<BadSession>& info) { return info.param.what; });

// The session's text without the game's files of its header.
std::string WithoutFiles(const std::string& session) {
  std::string text;
  for (std::size_t at = 0; at < session.size();) {
    std::size_t end = std::min(session.find('\n', at), session.size() - 1) + 1;
    if (session.compare(at, 5, "file ") != 0) text += session.substr(at, end - at);
    at = end;
  }
  return text;
}

// A session ends the replay where it ends, as the window's close did; one
// recorded before sessions noted the game's files plays as it did.
TEST_F(Session, TheReplayEndsWithTheSession) {
  Write("s", kStart + "R\nT 2\nR 48\nT 1\nR C8\n");
  CommandRun run = Replay("--play s --record t");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(WithoutFiles(Read("t")), Read("s"));
  EXPECT_NE(Read("t"), Read("s"));
}

// A recording notes the game's files and its saves as they were at its
// start; played on other files it says which differ, at once, and plays on.
// What the engine writes by itself (the debug log, screenshots, temporary
// files) and sessions are not the game's files.
TEST_F(Session, APlayOnOtherGameFilesSaysWhichDifferAndGoesOn) {
  Write("SAVE4.SAV", "kept");
  Write("SHOT0001.PNG", "a picture");
  Write("k.keys", "300 down 77\n1200 up 77\n");
  CommandRun recorded = Replay("--keys k.keys --record s --until 3000 --hash");
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  std::string session = Read("s");
  for (const char* noted : {"MAP1.DEF", "MAP1.MAP", "TILES1.ATR", "WHAT.TLK", "CELLAR.DEF",
                            "FONT.BIN", "SKIN.SKN", "VILLAGE.OGG", "SAVE0.SAV", "SAVE9.SAV"}) {
    EXPECT_NE(session.find(" " + std::string(noted) + "\n"), std::string::npos) << noted;
  }
  EXPECT_NE(session.find("\nfile 4 "), std::string::npos);  // SAVE4.SAV's four bytes
  EXPECT_NE(session.find("\nfile none SAVE0.SAV\n"), std::string::npos);
  for (const char* unnoted : {"DEBUG.INF", "SHOT0001.PNG", "k.keys", " s\n"})
    EXPECT_EQ(session.find(unnoted), std::string::npos) << unnoted;

  // What the engine writes changes nothing that is noted.
  Write("DEBUG.INF", "another log");
  Write("SHOT0002.PNG", "a picture");
  Write("SAVE0.SAV.tmp", "half a save");
  CommandRun same = Replay("--play s --hash");
  EXPECT_EQ(same.output, recorded.output);

  // A comment in the map and a save made since: the replay says so first,
  // and still reaches the same end.
  Write("MAP1.DEF", Read("MAP1.DEF") + "// changed\n");
  Write("SAVE1.SAV", "new");
  fs::remove(game_ / "SAVE4.SAV");
  CommandRun other = Replay("--play s --hash");
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(other.output,
            "engine-replay: s was recorded on other game files: \"MAP1.DEF\", \"SAVE1.SAV\", "
            "\"SAVE4.SAV\" differ now; the replay goes on and may go another way\n" +
                recorded.output);
}

TEST_F(Session, KeysAndASessionExcludeEachOther) {
  Write("s", kStart);
  Write("k.keys", "");
  CommandRun run = Replay("--keys k.keys --play s");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("--keys and --play exclude each other"), std::string::npos)
      << run.output;
}

TEST_F(Session, ARecordingThatCannotBeWrittenEndsTheRun) {
  CommandRun run = Replay("--record no/such/folder/s --until 500");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "engine-replay: cannot write no/such/folder/s: No such file or directory\n");
}

// F12 tapped within one frame at 1000 ms: the frame presented then is the
// screenshot, the message window says so on the next frame, and two seconds
// later the game stands exactly where it would without the key.
TEST_F(Session, F12WritesTheFrameShownAndLeavesTheWorldAsItWas) {
  Write("f12.keys", "1000 down 88\n1000 up 88\n");
  CommandRun with =
      Replay("--keys f12.keys --until 4000 --snap 1005=shown.png --snap 1030=after.png --hash");
  ASSERT_EQ(with.status, 0) << with.output;
  CommandRun without = Replay("--until 4000 --hash");
  EXPECT_EQ(with.output, without.output);
  ASSERT_TRUE(Exists("SHOT0001.PNG"));
  EXPECT_FALSE(Exists("SHOT0002.PNG"));
  PngPicture shot = ReadPng((game_ / "SHOT0001.PNG").string());
  PngPicture shown = ReadPng((game_ / "shown.png").string());
  ASSERT_TRUE(shot.indexed);
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
  EXPECT_EQ(shot.pixels, shown.pixels);
  EXPECT_EQ(shot.palette8, shown.palette8);
  // The note covers the message window's place on the next frames.
  PngPicture after = ReadPng((game_ / "after.png").string());
  const std::size_t windowRow = 176 * 320;
  EXPECT_FALSE(std::equal(shown.pixels.begin() + windowRow, shown.pixels.begin() + windowRow + 320,
                          after.pixels.begin() + windowRow));
}

// Inside a conversation F12 writes the frame shown, its window included, at
// once: on the page of text and in the menu after it; the note of the last
// comes when the conversation has ended, and the world is as without F12.
TEST_F(Session, F12InAConversationWritesTheWindowShown) {
  const std::string talk =
      "600 down 57\n700 up 57\n2500 down 28\n2550 up 28\n3000 down 80\n3050 up 80\n"
      "3200 down 80\n3250 up 80\n3400 down 80\n3450 up 80\n3800 down 28\n3850 up 28\n";
  Write("talk.keys", talk);
  Write("shots.keys", talk + "1500 down 88\n1500 up 88\n3600 down 88\n3600 up 88\n");
  const std::string snaps =
      " --until 6000 --snap 1505=page.png --snap 3605=menu.png --snap 4000=end.png";
  CommandRun without = Replay("--keys talk.keys" + snaps + " --hash");
  ASSERT_EQ(without.status, 0) << without.output;
  fs::rename(game_ / "end.png", game_ / "plain_end.png");
  CommandRun with = Replay("--keys shots.keys" + snaps + " --hash");
  ASSERT_EQ(with.status, 0) << with.output;
  EXPECT_EQ(with.output, without.output);
  const std::pair<const char*, const char*> shots[] = {{"SHOT0001.PNG", "page.png"},
                                                       {"SHOT0002.PNG", "menu.png"}};
  for (const auto& [shot, shown] : shots) {
    ASSERT_TRUE(Exists(shot)) << shot;
    EXPECT_EQ(ReadPng((game_ / shot).string()).pixels, ReadPng((game_ / shown).string()).pixels)
        << shot;
  }
  EXPECT_NE(ReadPng((game_ / "SHOT0001.PNG").string()).pixels,
            ReadPng((game_ / "SHOT0002.PNG").string()).pixels);
  EXPECT_FALSE(Exists("SHOT0003.PNG"));
  // The note covers the message window's place once the conversation ends.
  PngPicture end = ReadPng((game_ / "end.png").string());
  PngPicture plain = ReadPng((game_ / "plain_end.png").string());
  const std::size_t windowRow = 176 * 320;
  EXPECT_FALSE(std::equal(end.pixels.begin() + windowRow, end.pixels.begin() + windowRow + 320,
                          plain.pixels.begin() + windowRow));
}

// Holding F12 repeats its make code: one picture per press. The names go
// on from the first one no file has.
TEST_F(Session, EachPressWritesOnePictureUnderTheNextFreeName) {
  Write("SHOT0001.PNG", "kept");
  Write("f12.keys", "500 down 88\n600 down 88\n700 down 88\n800 up 88\n1500 down 88\n1510 up 88\n");
  CommandRun run = Replay("--keys f12.keys --until 2500");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Read("SHOT0001.PNG"), "kept");
  EXPECT_TRUE(Exists("SHOT0002.PNG"));
  EXPECT_TRUE(Exists("SHOT0003.PNG"));
  EXPECT_FALSE(Exists("SHOT0004.PNG"));
}

// The game's name in a recording's header: the "#map" block's Title, else
// the folder's name.
struct Naming {
  const char* what;
  std::string mapLine;  // put after "#map"; none for an empty text
  std::string game;
};

void PrintTo(const Naming& naming, std::ostream* os) { *os << naming.what; }

class GameNames : public Session, public testing::WithParamInterface<Naming> {};

TEST_P(GameNames, HeadTheRecording) {
  std::string map = Read("MAP1.DEF");
  std::size_t own = map.find("    Title ");  // the bundled game's own, taken out first
  ASSERT_NE(own, std::string::npos);
  map.erase(own, map.find('\n', own) + 1 - own);
  std::size_t block = map.find("#map");
  ASSERT_NE(block, std::string::npos);
  if (!GetParam().mapLine.empty()) map.insert(map.find('\n', block) + 1, GetParam().mapLine + "\n");
  Write("MAP1.DEF", map);
  CommandRun run = Replay("--record s --until 100");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(Read("s").starts_with("engine-session 1\ngame " + GetParam().game + "\n"))
      << Read("s").substr(0, 60);
}

INSTANTIATE_TEST_SUITE_P(
    Session, GameNames,
    testing::Values(Naming{"FolderWithoutTitle", "", "brook"},
                    Naming{"Title", "    Title Brookfield Eve", "Brookfield Eve"},
                    Naming{"QuotedTitle", "    Title \"The Lanterns\"", "The Lanterns"},
                    Naming{"EmptyTitle", "    Title", "brook"}),
    [](const testing::TestParamInfo<Naming>& info) { return info.param.what; });

}  // namespace
