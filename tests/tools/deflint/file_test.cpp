// End-to-end tests of deflint on single files: the built program is run on
// fixture files and its output and exit status compared.
#include <gtest/gtest.h>

#include <string>

#include "tests/run_command.h"

namespace {

// Runs the built deflint on one fixture file at a time and checks the findings it prints and its
// exit status. RunTool sends the command through the shell and discards the error stream, so just
// the findings on standard output are compared. The tests share three statuses: 0 for no findings,
// 1 for findings, and 2 when the file is missing or the format unknown. Most expectations hold the
// whole output, so an extra finding or another order fails them too.
CommandRun RunTool(const std::string& tool, const std::string& args) {
  return RunCommand(std::string(BUILD_ROOT) + "/tools/" + tool + " " + args + " 2>/dev/null");
}

std::string Fixture(const char* name) { return std::string(TEST_FIXTURES) + "/" + name; }

TEST(DefLint, ReportsEachSilentFaultWithItsLine) {
  std::string file = Fixture("lint_faults.DEF");
  CommandRun run = RunTool("deflint", file);
  EXPECT_EQ(run.status, 1);
  std::string f = file + ":";
  EXPECT_EQ(
      run.output,
      f + "1: \"#map\" is never closed: its \"#end\" never comes\n" + f +
          "2: \"Width 320\": the blanks after the number (before a // comment) make it read as "
          "0\n" +
          f +
          "4: \"MapFileName\": the file name MAP1.MAP is not in double quotes and reads as MAP1\n" +
          f + "9: stray \"#endif\" inside \"#actor\" of line 7: it closes nothing\n" + f +
          "11: \"#actor\" is never closed: its \"#end\" never comes\n" + f +
          "12: \"#if\" is never closed: its \"#endif\" never comes\n" + f +
          "12: \"#if a\" stands first in \"#actor\" (line 11), whose lines lookups search: it is "
          "never carried out, nor are the lines inside it; put a setting or a comment line before "
          "it\n" +
          f + "16: stray \"#end\" inside \"#if\" of line 12: it closes nothing\n" + f +
          "17: stray \"#end\" inside \"#if\" of line 12: it closes nothing\n" + f +
          "18: stray \"#endwhile\" inside \"#if\" of line 12: it closes nothing\n" + f +
          "19: \"#tileanim\" is never closed: its \"#end\" never comes\n");
}

// A talk file alone gets the checks of its game too: here its jump.
TEST(DefLint, StraysAtTheTopLevelOfATalkFile) {
  std::string file = Fixture("lint_top.TLK");
  CommandRun run = RunTool("deflint", file);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, file +
                            ":3: \"callnode\" leads to the node \"next\", which the file does not "
                            "have, so the conversation ends there\n" +
                            file + ":5: stray \"#end\" at the top level: it closes nothing\n" +
                            file +
                            ":6: stray \"#else\" at the top level: it belongs to no block here\n");
}

TEST(DefLint, WithoutAFormatEveryDottedNameIsReported) {
  CommandRun run = RunTool("deflint", "--format none " + Fixture("lint_faults.DEF"));
  EXPECT_EQ(run.status, 1);
  // Searches for a part of the output, since other lines are reported as well and their wording is
  // not at issue here.
  EXPECT_NE(run.output.find(":6: \"SpriteSet_0\": the file name SPR.PCX"), std::string::npos);
  EXPECT_EQ(run.output.find("never closed"), std::string::npos);  // no block kinds
}

TEST(DefLint, CleanFileGivesNothingAndStatusZero) {
  CommandRun run = RunTool("deflint", Fixture("lint_clean.DEF"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  // A missing file gives 2, not 1, so a caller can tell a failed run from one with findings.
  EXPECT_EQ(RunTool("deflint", Fixture("missing.DEF")).status, 2);
  EXPECT_EQ(RunTool("deflint", "--format x " + Fixture("lint_clean.DEF")).status, 2);
}

// Two sorts of endless loop: a "#while" whose condition is constant, as (2 > 1) && 1, and talk
// jumps that come back to their own node without showing a line.
TEST(DefLint, WarnsOfLoopsThatNeverEnd) {
  std::string map = Fixture("lint_loops.DEF");
  CommandRun walk = RunTool("deflint", map);
  EXPECT_EQ(walk.status, 1);
  EXPECT_EQ(
      walk.output,
      map + ":6: \"#while 1\": the condition is always true, so the loop never ends\n" + map +
          ":10: \"#while (2 > 1) && 1\": the condition is always true, so the loop never ends\n");
  std::string talk = Fixture("lint_loops.TLK");
  CommandRun jumps = RunTool("deflint", talk);
  EXPECT_EQ(jumps.status, 1);
  const std::string first = "\" stands first in \"#node\" (line ";
  const std::string never = "), whose lines lookups search: it is never carried out";
  const std::string before = "; put a setting or a comment line before it\n";
  EXPECT_EQ(jumps.output,
            talk + ":7: \"_expr seen = 1" + first + "6" + never + before + talk +
                ":8: \"callnode\": the jumps (a -> b -> a) lead only back here" +
                " without showing a line, so the conversation never ends\n" + talk +
                ":15: \"callnode\": the jumps (self -> self) lead only back here" +
                " without showing a line, so the conversation never ends\n" + talk +
                ":22: \"#if seen" + first + "21" + never + ", nor are the lines inside it" +
                before + talk +
                ":30: \"callmenu\" leads to the menu \"m\", which the file does not have, " +
                "so the conversation ends there\n" + talk +
                ":34: \"callnode\" leads to the node \"nowhere\", which the file does not have, " +
                "so the conversation ends there\n");
}

}  // namespace
