// talkplay as a writer uses it, with keys piped to its standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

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

TEST(TalkPlay, TheEndOfInputEndsTheConversationAtAMenu) {
  CommandRun run = TalkPlay(kGuard, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kGuardMenu);
}

// Runs talkplay on a file for at most 10 s and 4096 bytes of output,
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
  return RunCommand("(" + prepare + "timeout 10 '" BUILD_ROOT "/tools/talkplay' '" + file + "' " +
                    input + "; echo \"status $?\"" + cleanup + ") 2>&1 | head -c 4096");
}

const std::string kTwoNodes =
    "One.\n"
    "Two: 1\nTwo: 2\nTwo: 3\nTwo: 4\nTwo: 5\nTwo: 6\n"
    "1.Again\n2.Bye\n";
const std::string kRoadblock =
    "Greetings, traveller.\nThe road north is closed.\n1.Why\n2.Thanks\n";

// Text waits for no key: after the input has ended, nodes still jump to
// the next and show all their lines; a menu offered then ends the
// conversation, as no key can choose.
TEST(TalkPlay, AtTheEndOfInputJumpsAreFollowedUntilAMenu) {
  struct Case {
    const char* file;
    const char* feed;
    const char* redirect;
    std::string output;
  } cases[] = {
      {"two_nodes.tlk", "", "</dev/null", kTwoNodes},
      {"two_nodes.tlk", "", "<&-", kTwoNodes},  // no standard input at all
      {"two_nodes.tlk", "printf ''", "", kTwoNodes},
      {"two_nodes.tlk", "printf 1", "", kTwoNodes + kTwoNodes},
      {"two_nodes.tlk", "printf 2", "", kTwoNodes},
      {"roadblock.tlk", "printf 1", "", kRoadblock + "Wolves. \n" + kRoadblock},
      {"roadblock.tlk", "", "<'" TEST_FIXTURES "/why_thanks.keys'",
       kRoadblock + "Wolves. \n" + kRoadblock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.feed + " " + c.redirect);
    CommandRun run = BoundedTalkPlay(Fixture(c.file), c.feed, c.redirect);
    EXPECT_EQ(run.output, c.output + "status 0\n");
  }
}

constexpr auto kDeadline = std::chrono::seconds(10);

// A talkplay of a test's own, for what a shell line cannot wait for: its
// output read as it comes, a signal sent once a text is out, its output
// closed while it writes.
class TalkPlayProcess {
 public:
  // Starts talkplay on the file with its standard input from /dev/null,
  // or from a pipe that stays open and empty when `openInput` is true; its
  // standard output and error are pipes read here.
  TalkPlayProcess(const std::string& file, bool openInput) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      int input = openInput ? in[0] : open("/dev/null", O_RDONLY);
      if (dup2(input, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(127);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      execl(BUILD_ROOT "/tools/talkplay", "talkplay", file.c_str(), nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    input_ = in[1];
    output_ = out[0];
    errors_ = err[0];
  }
  ~TalkPlayProcess() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {input_, output_, errors_}) {
      if (fd >= 0) close(fd);
    }
  }
  TalkPlayProcess(const TalkPlayProcess&) = delete;
  TalkPlayProcess& operator=(const TalkPlayProcess&) = delete;

  // Reads the output until it holds the text; false when it has not come
  // by the deadline or the output has ended without it.
  bool WaitFor(const std::string& text) {
    Clock::time_point end = Clock::now() + kDeadline;
    char buffer[4096];
    while (read_.find(text) == std::string::npos) {
      pollfd ready{output_, POLLIN, 0};
      if (Clock::now() > end || poll(&ready, 1, 100) < 0) return false;
      if (ready.revents == 0) continue;
      ssize_t n = read(output_, buffer, sizeof buffer);
      if (n <= 0) return false;
      read_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  void Signal(int signal) const { kill(pid_, signal); }
  void CloseOutput() {
    close(output_);
    output_ = -1;
  }

  // The exit status once the process has ended; -1 when it did not exit
  // normally by the deadline (it is killed then).
  int Wait() {
    Clock::time_point end = Clock::now() + kDeadline;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // All it wrote to standard error; read once it has ended.
  std::string Errors() const {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(errors_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }

 private:
  using Clock = std::chrono::steady_clock;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::string read_;  // the output read so far
};

// Nodes that jump to each other for ever are the file's own loop: they go
// on after the input has ended (text shown again and again, or nothing
// shown, or a loop within a node) until SIGTERM or SIGINT, which ends
// talkplay as a quit, with status 0 and nothing said. The output is no
// longer read once the text has come, so the loops that write wait for it
// when they are stopped; a menu that waits for a key stops the same way.
TEST(TalkPlay, StopSignalsEndTheFilesOwnLoopAndAMenuWaitAsAQuit) {
  struct Case {
    std::string file;
    bool openInput;
    const char* shown;  // what has come once the loop or the wait runs
  } cases[] = {
      {Fixture("again.tlk"), false, "again\nagain\n"},
      {Fixture("quiet_loop.tlk"), false, "Quiet from here.\n"},
      {Fixture("spin.tlk"), false, "Spinning.\n"},
      {kGuard, true, "2.Nobody\n"},
  };
  for (const Case& c : cases) {
    for (int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(c.file + (signal == SIGTERM ? ", SIGTERM" : ", SIGINT"));
      TalkPlayProcess talkplay(c.file, c.openInput);
      ASSERT_TRUE(talkplay.WaitFor(c.shown));
      talkplay.Signal(signal);
      EXPECT_EQ(talkplay.Wait(), 0);
      EXPECT_EQ(talkplay.Errors(), "");
    }
  }
}

// A closed output ends talkplay at once, with status 1 and nothing said:
// its reader gone while a loop writes, or no standard output from the
// start.
TEST(TalkPlay, AClosedOutputEndsTheConversationWithStatusOne) {
  TalkPlayProcess talkplay(Fixture("again.tlk"), false);
  ASSERT_TRUE(talkplay.WaitFor("again\n"));
  talkplay.CloseOutput();
  EXPECT_EQ(talkplay.Wait(), 1);
  EXPECT_EQ(talkplay.Errors(), "");

  CommandRun run = RunCommand("timeout 10 '" BUILD_ROOT "/tools/talkplay' '" TEST_FIXTURES
                              "/again.tlk' </dev/null 2>&1 >&-; echo \"status $?\"");
  EXPECT_EQ(run.output, "status 1\n");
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
