// talkplay as a writer uses it, with keys piped to its standard input.
#include <gtest/gtest.h>

#include <string>

#include "tests/run_command.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(TEST_FIXTURES) + "/" + name; }

// The guard at the gate, a conversation the talk library's tests read too.
const std::string kGuard = GUARD_TALK;

// Runs talkplay on a file with the given keys as its standard input.
CommandRun TalkPlay(const std::string& file, const std::string& keys) {
  return RunCommand("printf '%s' '" + keys + "' | '" BUILD_ROOT "/tools/talkplay' '" + file +
                    "' 2>&1");
}

const std::string kGuardMenu = "Halt! Who goes there?\n1.A friend\n2.Nobody\n";

TEST(TalkPlay, KeysOutsideTheMenuAreIgnoredUntilOneChooses) {
  CommandRun run = TalkPlay(kGuard, "x3a1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kGuardMenu + "Pass, friend.\n");
}

TEST(TalkPlay, TheRoadblockAsksWhyThenStartsOverUntilThanked) {
  const std::string greeting =
      "Greetings, traveller.\nThe road north is closed.\n1.Why\n2.Thanks\n";
  CommandRun run = TalkPlay(Fixture("roadblock.tlk"), "12");
  EXPECT_EQ(run.status, 0);
  // The text runs up to the comment, the blank before it included.
  EXPECT_EQ(run.output, greeting + "Wolves. \n" + greeting);
}

TEST(TalkPlay, TheEndOfInputEndsTheConversation) {
  CommandRun run = TalkPlay(kGuard, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kGuardMenu);
}

// Runs talkplay on a fixture for at most 10 s and 4096 bytes of output,
// its standard input a redirection ("</dev/null") or, when `feed` is a
// command, a pipe holding all that the command wrote, closed by its writer
// before talkplay starts (a pipe whose writer is still at work may give
// more later, which talkplay rightly waits for); "status N" follows what
// it wrote.
CommandRun BoundedTalkPlay(const std::string& file, const std::string& feed,
                           const std::string& redirect) {
  std::string input = redirect;
  std::string prepare, cleanup;
  if (!feed.empty()) {
    prepare = "d=$(mktemp -d) && mkfifo \"$d/p\" && { (" + feed +
              ") >\"$d/p\" & exec 3<\"$d/p\"; wait; } && ";
    input = "<&3";
    cleanup = "; rm -r \"$d\"";
  }
  return RunCommand("(" + prepare +
                    "timeout 10 '" BUILD_ROOT "/tools/talkplay' '" TEST_FIXTURES "/" + file + "' " +
                    input + "; echo \"status $?\"" + cleanup + ") 2>&1 | head -c 4096");
}

// Conversations that would go on for ever, or further than the keys reach,
// end where no key can come any more: a node leads to no other node then.
TEST(TalkPlay, AtTheEndOfInputTheConversationGoesToNoFurtherNode) {
  struct Case {
    const char* file;
    const char* feed;
    const char* redirect;
    std::string output;
  } cases[] = {
      {"again.tlk", "", "</dev/null", "again\n"},
      {"again.tlk", "", "<&-", "again\n"},  // no standard input at all
      {"again.tlk", "printf ''", "", "again\n"},
      {"silent.tlk", "", "</dev/null", ""},
      {"roadblock.tlk", "printf 1", "",
       "Greetings, traveller.\nThe road north is closed.\n1.Why\n2.Thanks\nWolves. \n"},
      // A file is never waited for: the key after "Why" is read to see
      // that the input goes on, and then still chooses.
      {"roadblock.tlk", "", "<'" TEST_FIXTURES "/why_thanks.keys'",
       "Greetings, traveller.\nThe road north is closed.\n1.Why\n2.Thanks\nWolves. \n"
       "Greetings, traveller.\nThe road north is closed.\n1.Why\n2.Thanks\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.feed + " " + c.redirect);
    CommandRun run = BoundedTalkPlay(c.file, c.feed, c.redirect);
    EXPECT_EQ(run.output, c.output + "status 0\n");
  }
}

TEST(TalkPlay, AMenuWithoutItemsEndsAtOnceWithoutWaitingForAKey) {
  CommandRun run = TalkPlay(Fixture("empty_menu.tlk"), "1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Nothing to choose.\n");
}

TEST(TalkPlay, AMissingFileIsReported) {
  CommandRun run = TalkPlay(Fixture("missing.tlk"), "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "talkplay: cannot open " TEST_FIXTURES "/missing.tlk: No such file or directory\n");
}

}  // namespace
