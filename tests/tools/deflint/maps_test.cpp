// deflint on maps that link to others: exits whose map is missing, leaves
// the folder or loads for ever, exits whose own place or whose place on
// their map lies on no cell, and actors that share a name.
#include <gtest/gtest.h>

#include <string>

#include "tests/run_command.h"

namespace {

// Lints maps from the lintmaps fixtures and compares every line printed, with the exit status.
// Fixture builds the path that starts each finding, while a linked map appears in the message
// under the name its exit gives it. Lint runs the tool through the shell.
std::string Fixture(const std::string& name) {
  return std::string(TEST_FIXTURES) + "/lintmaps/" + name;
}

// The error stream is merged into the output, so an unexpected error message fails the comparison
// too.
CommandRun Lint(const std::string& name) {
  return RunCommand(std::string(BUILD_ROOT) + "/tools/deflint " + Fixture(name) + " 2>&1");
}

TEST(DefLintMaps, ExitsThatLeadNowhereAndSharedNamesAreReportedAtTheirBlocks) {
  CommandRun run = Lint("MAP1.DEF");
  std::string file = Fixture("MAP1.DEF");
  EXPECT_EQ(run.status, 1);
  // Places are in pixels, 16 to a cell: on a map 10 cells wide, X 160 is column 10, one past the
  // last, 9. Likewise Y 512 is row 32 of a map whose rows end at 31.
  EXPECT_EQ(
      run.output,
      file +
          ":9: the exit's place (160, 0) on layer 0 is on no cell of CELLAR.DEF (10 by 8 "
          "cells, layers 0 to 1)\n" +
          file +
          ":13: the exit's place (0, 0) on layer 2 is on no cell of CELLAR.DEF (10 by 8 "
          "cells, layers 0 to 1)\n" +
          file + ":17: the exit's map GONE.DEF does not exist\n" + file +
          ":20: the exit's map NOMAP.DEF has no #map block\n" + file +
          ":27: the exit's place (0, 512) on layer 0 is on no cell of MAP1.DEF (32 by 32 "
          "cells, layers 0 to 0)\n" +
          file + ":34: a second actor named \"Tom\" (a script finds only the first, at line 30)\n" +
          file +
          ":46: a second actor named \"Rosa\" (a script finds only the first, at line 43)\n" +
          file +
          ":49: the exit's own place (17, 32) is off the cell grid (X and Y multiples of 16), "
          "so only a player walking through that pixel takes it\n" +
          file +
          ":53: the exit's own place (512, 0) on layer 1 is on no cell of MAP1.DEF (32 by 32 "
          "cells, layers 0 to 0)\n" +
          file +
          ":57: the exit's map ../MAP1.DEF lies outside the game's folder: the engine refuses "
          "it\n" +
          file +
          ":60: the exit's map LOOP.DEF cannot be loaded: at its line 4, \"#while 1\" does not "
          "end (the walk was stopped after 16777216 directives)\n");
}

TEST(DefLintMaps, AnExitToTheFarCornerOfItsMapIsClean) {
  CommandRun run = Lint("CELLAR.DEF");
  // With the streams merged, empty output means neither findings nor error messages.
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.status, 0);
}

}  // namespace
