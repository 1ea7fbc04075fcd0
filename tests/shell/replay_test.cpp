// engine-replay as a user runs it: exit status, hash and snapshots.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
};

class Replay : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("replay_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome RunReplay(const std::string& args) {
    std::string command = "cd '" + dir_.string() + "' && '" BUILD_ROOT "/tools/engine-replay' " +
                          args + " 2>&1";
    Outcome run{-1, ""};
    std::FILE* p = popen(command.c_str(), "r");
    std::array<char, 256> buf;
    while (std::fgets(buf.data(), buf.size(), p)) run.out += buf.data();
    run.status = WEXITSTATUS(pclose(p));
    return run;
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // The smallest world: MAP1.DEF and its tile set.
  void WriteWorld() {
    for (const auto& file : fs::directory_iterator(TEST_FIXTURES "/world")) {
      fs::copy_file(file.path(), dir_ / file.path().filename());
    }
  }
  fs::path dir_;
};

TEST_F(Replay, EscapeFromAKeysFileEndsTheRunAndTheHashIsRepeatable) {
  Write("FONT.BIN", std::string(2052, '\0'));
  WriteWorld();
  Write("keys.txt", "# press Escape after a while\n300 down 1\n");
  Outcome first = RunReplay("--keys keys.txt --hash");
  Outcome second = RunReplay("--keys keys.txt --hash");
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(first.out.size(), 17u) << first.out;  // 16 hex digits and a newline
  EXPECT_EQ(first.out, second.out);
}

TEST_F(Replay, SnapshotsAreWrittenAsPng) {
  Write("FONT.BIN", std::string(2052, '\0'));
  WriteWorld();
  Outcome run = RunReplay("--until 200 --snap 100=a.png --snap 150=b.png");
  EXPECT_EQ(run.status, 0) << run.out;
  for (const char* name : {"a.png", "b.png"}) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n") << name;
  }
}

TEST_F(Replay, MissingFontIsReportedWithANonZeroStatus) {
  Outcome run = RunReplay("--until 100");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "engine: cannot open FONT.BIN: No such file or directory\n");
}

TEST_F(Replay, BadKeysLineIsRefusedWithItsNumber) {
  Write("FONT.BIN", std::string(2052, '\0'));
  Write("keys.txt", "10 down 1\n20 sideways 3\n");
  Outcome run = RunReplay("--keys keys.txt");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("keys.txt:2:"), std::string::npos) << run.out;
}

}  // namespace
