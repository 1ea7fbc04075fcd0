// engine-replay inside a file's own endless loop, which never waits and so
// never moves the virtual clock: SIGTERM and SIGINT still end it within a
// second of real time, through the normal shut-down (status 0, the hash),
// and a session recorded until then plays back to the same end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPlainMap = "#map\n    Width 20\n    Height 13\n#end\n";
constexpr const char* kPlainTalk = "#node main\n\\Hello.\n#end\n";

// A world whose map, an actor's "#on_move" or the global conversation
// loops for ever, and the keys that lead there.
struct Loop {
  const char* name;
  const char* map;
  const char* talk;
  const char* keys;
};

constexpr const char* kNoKeys = "";
constexpr const char* kSpace = "100 down 57\n";

const Loop kLoops[] = {
    {"while in #map", "#map\n    Width 20\n    Height 13\n    #while 1\n    #endwhile\n#end\n",
     kPlainTalk, kNoKeys},
    {"while in #on_move",
     "#map\n    Width 20\n    Height 13\n    #actor\n        Class Walker\n        X 64\n"
     "        Y 64\n        Walk E4;W4\n        #on_move\n            _expr n = 0\n"
     "            #while 1\n                _expr n = n + 1\n            #endwhile\n"
     "        #end\n    #end\n#end\n",
     kPlainTalk, kNoKeys},
    {"callnode main with no text", kPlainMap, "#node main\ncallnode main\n#end\n", kSpace},
    {"two nodes jumping to each other", kPlainMap,
     "#node main\ncallnode other\n#end\n#node other\ncallnode main\n#end\n", kSpace},
};

class ReplayStop : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(TEST_FIXTURES "/world/TILES1.PCX", dir_ / "TILES1.PCX");
    Write("FONT.BIN", std::string(2052, '\0'));
  }

  void Write(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }
  std::string Read(const std::string& name) { return dir_.Read(name); }

  // Starts the replay in the folder with the arguments, standard output to
  // out.txt; SIGINT is live in it as in a program started from a terminal.
  pid_t Start(std::vector<const char*> args = {"--keys", "keys.txt", "--until", "2000", "--hash"}) {
    args.insert(args.begin(), "engine-replay");
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      std::signal(SIGINT, SIG_DFL);
      int out = open((dir_ / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, 1) < 0 || chdir(dir_.str().c_str()) != 0) _exit(127);
      execv(BUILD_ROOT "/tools/engine-replay", const_cast<char* const*>(args.data()));
      _exit(127);
    }
    return pid;
  }

  // The processor time the process has used so far, in clock ticks (the
  // fields utime and stime of /proc/PID/stat).
  static long ProcessorTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    // The fields after the command's closing parenthesis, from the state
    // (field 3) on; utime and stime are fields 14 and 15.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;
    long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
  }

  // Waits until the process has spun in its loop: it has used a fifth of a
  // second of processor time and not ended, while the same run without the
  // loop ends by itself with less than a hundredth. The time it is given,
  // however busy the machine, does not count. False, with the test failed,
  // when it ends first or takes over 30 s of real time (it is then killed).
  static bool WaitUntilLooping(pid_t pid) {
    const long enough = sysconf(_SC_CLK_TCK) / 5;
    Clock::time_point end = Clock::now() + std::chrono::seconds(30);
    for (;;) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) != 0) {
        ADD_FAILURE() << "the replay ended: it did not loop";
        return false;
      }
      if (ProcessorTicks(pid) >= enough) return true;
      if (Clock::now() > end) {
        ADD_FAILURE() << "the replay used under 0.2 s of processor time in 30 s";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Waits up to the limit for the process to end; -1 when it did not end
  // normally in time (it is then killed).
  static int WaitForExit(pid_t pid, Clock::duration limit) {
    Clock::time_point end = Clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder dir_{"replay_stop"};
};

TEST_F(ReplayStop, SignalsEndAnEndlessLoopInOrderWithinASecond) {
  for (const Loop& loop : kLoops) {
    for (int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(loop.name) + (signal == SIGTERM ? ", SIGTERM" : ", SIGINT"));
      Write("MAP1.DEF", loop.map);
      Write("WHAT.TLK", loop.talk);
      Write("keys.txt", loop.keys);
      pid_t pid = Start();
      ASSERT_GT(pid, 0);
      if (!WaitUntilLooping(pid)) return;
      kill(pid, signal);
      EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(1)), 0);
      EXPECT_EQ(Read("out.txt").size(), 17u) << Read("out.txt");  // the hash was written
    }
  }
}

// A session recorded until SIGTERM inside the loop ends there when it is
// played back, by itself and with the same frame, and the playback records
// the same session.
TEST_F(ReplayStop, ASessionStoppedInALoopPlaysBackToItsEnd) {
  for (const Loop& loop : kLoops) {
    SCOPED_TRACE(loop.name);
    Write("MAP1.DEF", loop.map);
    Write("WHAT.TLK", loop.talk);
    Write("keys.txt", loop.keys);
    pid_t pid = Start({"--keys", "keys.txt", "--record", "s.session", "--hash"});
    ASSERT_GT(pid, 0);
    // How soon the signal ends the loop is the test above.
    if (!WaitUntilLooping(pid)) return;
    kill(pid, SIGTERM);
    ASSERT_EQ(WaitForExit(pid, std::chrono::seconds(5)), 0);
    std::string hash = Read("out.txt");
    EXPECT_NE(Read("s.session").find("\nQ "), std::string::npos) << Read("s.session");
    // The playback runs the loop as long as the recording did, or longer
    // when the machine is busier now.
    pid = Start({"--play", "s.session", "--record", "t.session", "--hash"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 0);
    EXPECT_EQ(Read("out.txt"), hash);
    // Recorded again, the playback ends in the same poll.
    EXPECT_EQ(Read("t.session"), Read("s.session"));
  }
}

// The same run with a conversation that waits for a key ends at 2 s.
TEST_F(ReplayStop, WithoutALoopTheRunEndsByItself) {
  Write("MAP1.DEF", kPlainMap);
  Write("WHAT.TLK", kPlainTalk);
  Write("keys.txt", kSpace);
  pid_t pid = Start();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 0);
}

}  // namespace
