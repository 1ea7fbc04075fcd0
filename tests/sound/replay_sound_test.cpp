// Sound end to end through engine-replay's sound log: a tune that goes on
// across a map that shares it and changes on a map with its own, M muting
// and unmuting, and every file of the damaged-sound table giving 0 in a
// game that goes on, with deflint's finding for it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/sound/damaged_sounds.h"
#include "tests/world/world_fixture.h"

namespace {

constexpr int kWidth = 20, kHeight = 13;

class SoundGame : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    CopyFixtures(TEST_FIXTURES "/soundgame");
    WriteSheet("TILES1.PCX");
    for (const char* map : {"MAP1.MAP", "MAP2.MAP", "MAP3.MAP"}) {
      WriteBytes(map, std::vector<std::uint8_t>(kWidth * kHeight, 1));
    }
    for (const char* sound : {"TUNE.WAV", "OTHER.WAV", "DOOR.WAV", "GOOD.WAV"})
      WriteBytes(sound, TenthWav());
    WriteBlankFont();
  }
  static int Replay(const std::string& args) {
    return RunReplay("--sound-log sound.log " + args, "run.err");
  }
};

// A log line's millisecond, and the rest.
struct LogLine {
  long ms;
  std::string event;
};

std::vector<LogLine> ReadLog(const std::string& text) {
  std::vector<LogLine> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t blank = line.find(' ');
    lines.push_back({std::stol(line.substr(0, blank)), line.substr(blank + 1)});
  }
  return lines;
}

TEST_F(SoundGame, TheTuneGoesOnWhereAMapSharesItAndMKeysMuteAndUnmute) {
  ASSERT_EQ(Replay("--keys doors.keys --until 5000"), 0) << FileText("run.err");
  std::vector<LogLine> log = ReadLog(FileText("sound.log"));
  ASSERT_EQ(log.size(), 5u) << FileText("sound.log");
  EXPECT_EQ(log[0].ms, 0);
  EXPECT_EQ(log[0].event, "music TUNE.WAV");
  // MAP2.DEF names the same tune: no line. MAP3.DEF's own tune starts as
  // the player arrives, and then its arrival's effect plays.
  EXPECT_EQ(log[1].event, "music OTHER.WAV");
  EXPECT_EQ(log[2].event, "effect DOOR.WAV");
  EXPECT_EQ(log[2].ms, log[1].ms);
  EXPECT_GT(log[1].ms, 1000);
  EXPECT_LT(log[1].ms, 2500);
  // M is seen by the first frame after the key: within 1000/70 ms.
  EXPECT_EQ(log[3].event, "mute");
  EXPECT_GE(log[3].ms, 4000);
  EXPECT_LE(log[3].ms, 4015);
  EXPECT_EQ(log[4].event, "unmute");
  EXPECT_GE(log[4].ms, 4500);
  EXPECT_LE(log[4].ms, 4515);
  EXPECT_EQ(FileText("run.err"), "");
}

TEST_F(SoundGame, TheSameKeysGiveTheSameLog) {
  ASSERT_EQ(Replay("--keys doors.keys --until 5000"), 0);
  std::string first = FileText("sound.log");
  ASSERT_EQ(Replay("--keys doors.keys --until 5000"), 0);
  EXPECT_EQ(FileText("sound.log"), first);
}

class DamagedInAGame : public SoundGame, public testing::WithParamInterface<DamagedSound> {};

// The first map plays the damaged file as its tune and from its "#on_enter";
// each call that gives 0 then plays GOOD.WAV instead, so that the log shows
// what the calls gave.
TEST_P(DamagedInAGame, GivesZeroTheGameGoesOnAndDeflintReportsIt) {
  const DamagedSound& sound = GetParam();
  MakeDamaged(sound, ".");
  std::string file = sound.file;
  WriteText("MAP1.DEF", "#map\n    Width 20\n    Height 13\n    Music \"" + file +
                            "\"\n    #actor\n        Class Player\n    #end\n"
                            "    #on_enter\n"
                            "        #if PlaySound(\"" +
                            file +
                            "\") == 0\n"
                            "            _expr good = PlaySound(\"GOOD.WAV\")\n"
                            "        #endif\n"
                            "        #if PlayMusic(\"" +
                            file +
                            "\") == 0\n"
                            "            _expr good = PlayMusic(\"GOOD.WAV\")\n"
                            "        #endif\n"
                            "    #end\n#end\n");
  ASSERT_EQ(Replay("--until 1000 --hash"), 0) << FileText("run.err");
  EXPECT_EQ(FileText("sound.log"), "0 effect GOOD.WAV\n0 music GOOD.WAV\n");
  EXPECT_EQ(FileText("run.err"), "");
  CommandRun lint = RunCommand("'" BUILD_ROOT "/tools/deflint' MAP1.DEF 2>run.err");
  EXPECT_EQ(lint.status, 1);
  std::string finding = "the sound file " + file + " " + sound.fault;
  for (int line : {4, 9, 12}) {
    std::string at = "MAP1.DEF:" + std::to_string(line) + ": " + finding;
    EXPECT_NE(lint.output.find(at), std::string::npos) << at << " not in\n" << lint.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedInAGame, testing::ValuesIn(DamagedSounds()),
                         [](const testing::TestParamInfo<DamagedSound>& info) {
                           return info.param.what;
                         });

}  // namespace
