// talkplay as a writer uses it, with keys piped to its standard input.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Outcome {
  int status;
  std::string out;
};

// Runs talkplay on a fixture with the given keys as its standard input.
Outcome TalkPlay(const std::string& file, const std::string& keys) {
  // The '%s' passes the keys on unchanged and adds no newline, so the input ends right after the
  // last key. Keys and file names stand in single quotes and must not contain one.
  std::string command = "printf '%s' '" + keys + "' | '" BUILD_ROOT "/tools/talkplay' '" +
                        std::string(TEST_FIXTURES) + "/" + file + "' 2>&1";
  Outcome outcome{-1, ""};
  std::FILE* p = popen(command.c_str(), "r");
  std::array<char, 256> buf;
  while (std::fgets(buf.data(), buf.size(), p)) outcome.out += buf.data();
  // A pipeline's status is that of its last command, so this is talkplay's exit code and not
  // printf's.
  outcome.status = WEXITSTATUS(pclose(p));
  return outcome;
}

const std::string kGuardMenu = "Halt! Who goes there?\n1.A friend\n2.Nobody\n";

TEST(TalkPlay, KeysOutsideTheMenuAreIgnoredUntilOneChooses) {
  // x and a are no digits and 3 is past the two items; only 1 chooses, and the menu is not printed
  // again.
  Outcome run = TalkPlay("guard.tlk", "x3a1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kGuardMenu + "Pass, friend.\n");
}

TEST(TalkPlay, TheEndOfInputEndsTheConversation) {
  Outcome run = TalkPlay("guard.tlk", "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kGuardMenu);
}

TEST(TalkPlay, AMenuWithoutItemsEndsAtOnceWithoutWaitingForAKey) {
  // The key is there to be read, but no menu line or answer follows the text.
  Outcome run = TalkPlay("empty_menu.tlk", "1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Nothing to choose.\n");
}

TEST(TalkPlay, AMissingFileIsReported) {
  Outcome run = TalkPlay("missing.tlk", "");
  EXPECT_EQ(run.status, 1);
  // The 2>&1 in the command brings the message into the output whichever stream it is written to.
  EXPECT_EQ(run.out, "talkplay: cannot open " TEST_FIXTURES
                     "/missing.tlk: No such file or directory\n");
}

}  // namespace
