// engine-replay as a user runs it: exit status, hash and snapshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/run_command.h"
#include "tests/temp_folder.h"

namespace {

// Each test fills its own temporary folder with just the files its case needs, runs the built
// program there through a shell, and checks the exit status and the text it printed.
class Replay : public testing::Test {
 protected:
  // Standard error is merged into the output, so a stray warning would also break the checks on
  // the output's exact size or text.
  CommandRun RunReplay(const std::string& args) {
    return RunCommand("cd '" + dir_.str() + "' && '" BUILD_ROOT "/tools/engine-replay' " + args +
                      " 2>&1");
  }
  void Write(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }
  // The smallest world: MAP1.DEF and its tile set.
  void WriteWorld() { CopyFixtures(TEST_FIXTURES "/world", dir_.path()); }
  TempFolder dir_{"replay"};
};

TEST_F(Replay, EscapeFromAKeysFileEndsTheRunAndTheHashIsRepeatable) {
  // 4 bytes and 256 glyphs of 8 bytes make 2052; all zero, every glyph is blank.
  Write("FONT.BIN", std::string(2052, '\0'));
  WriteWorld();
  // No --until is given, so the Escape at 300 has to end the run.
  Write("keys.txt", "# press Escape after a while\n300 down 1\n");
  CommandRun first = RunReplay("--keys keys.txt --hash");
  CommandRun second = RunReplay("--keys keys.txt --hash");
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(first.output.size(), 17u) << first.output;  // 16 hex digits and a newline
  EXPECT_EQ(first.output, second.output);
}

TEST_F(Replay, SnapshotsAreWrittenAsPng) {
  Write("FONT.BIN", std::string(2052, '\0'));
  WriteWorld();
  CommandRun run = RunReplay("--until 200 --snap 100=a.png --snap 150=b.png");
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* name : {"a.png", "b.png"}) {
    std::ifstream in(dir_ / name, std::ios::binary);
    // If the snapshot is missing, the read leaves these zeros and the comparison fails.
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n") << name;
  }
}

TEST_F(Replay, MissingFontIsReportedWithANonZeroStatus) {
  // The map is absent too, so the exact text also pins that the font is reported first.
  CommandRun run = RunReplay("--until 100");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.output, "engine-replay: cannot open FONT.BIN: No such file or directory\n");
}

TEST_F(Replay, BadKeysLineIsRefusedWithItsNumber) {
  Write("FONT.BIN", std::string(2052, '\0'));
  Write("keys.txt", "10 down 1\n20 sideways 3\n");
  CommandRun run = RunReplay("--keys keys.txt");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("keys.txt:2:"), std::string::npos) << run.output;
}

}  // namespace
