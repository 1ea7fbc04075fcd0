// scripts/setup's groups of packages: what `make play` installs leaves out
// the web build, the browser and the clang tooling that only the tests and
// the web page need, and `make test` gets all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_command.h"

namespace {

std::vector<std::string> Packages(const std::string& group) {
  CommandRun run =
      RunCommand("bash " + std::string(TEST_FIXTURES) + "/../../scripts/setup --list " + group);
  EXPECT_EQ(run.status, 0) << group;
  std::vector<std::string> packages;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) packages.push_back(line);
  return packages;
}

bool IsTestTooling(const std::string& package) {
  for (const char* word : {"emscripten", "chromium", "clang", "node", "gtest", "googletest"}) {
    if (package.find(word) != std::string::npos) return true;
  }
  return false;
}

TEST(Setup, PlayInstallsWhatTheGameBuildsWithAndNothingOfTheTests) {
  std::vector<std::string> play = Packages("play");
  EXPECT_NE(std::find(play.begin(), play.end(), "libsdl2-dev"), play.end());
  for (const std::string& package : play) EXPECT_FALSE(IsTestTooling(package)) << package;
  std::vector<std::string> test = Packages("test");
  for (const std::string& package : play) {
    EXPECT_NE(std::find(test.begin(), test.end(), package), test.end()) << package;
  }
  for (const char* needed : {"emscripten", "chromium", "clang-tidy", "libgtest-dev"}) {
    EXPECT_NE(std::find(test.begin(), test.end(), needed), test.end()) << needed;
  }
  EXPECT_NE(RunCommand("bash " + std::string(TEST_FIXTURES) +
                       "/../../scripts/setup --list nothing 2>/dev/null")
                .status,
            0);
}

}  // namespace
