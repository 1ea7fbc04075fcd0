// End-to-end tests of defdump: the built program is run on a fixture file
// and its output and exit status compared.
#include <gtest/gtest.h>

#include <string>

#include "tests/run_command.h"

namespace {

// Runs the built defdump through the shell and compares its listing and exit status with fixed
// expectations. RunTool pastes the arguments unquoted, so one string can hold several, and drops
// the error stream, which leaves error messages untested. Fixture gives the path of the input
// file.
CommandRun RunTool(const std::string& tool, const std::string& args) {
  return RunCommand(std::string(BUILD_ROOT) + "/tools/" + tool + " " + args + " 2>/dev/null");
}

std::string Fixture(const char* name) { return std::string(TEST_FIXTURES) + "/" + name; }

TEST(DefDump, ListsTheTreeWithOrWithoutAFormat) {
  CommandRun talk = RunTool("defdump", "--format talk " + Fixture("dump.TLK"));
  EXPECT_EQ(talk.status, 0);
  EXPECT_EQ(talk.output,
            "B 0 - #node - main  -  start\n"
            ">block< ------------>\n"
            "   N 0 - \\ - Hello, traveller. - \n"
            "0 - #if - met - \n"
            "   >bug!< ------------->\n"
            "      N 0 - callmenu - ask - \n"
            "0 - #endif -  - \n"
            "   E 0 - #end -  - \n");
  // Without a format the same six entries come out flat: no indents, no block lines, and U where
  // the talk format gave B, N or E.
  CommandRun plain = RunTool("defdump", Fixture("dump.TLK"));
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.output,
            "U 0 - #node - main  -  start\n"
            "U 0 - \\ - Hello, traveller. - \n"
            "0 - #if - met - \n"
            "U 0 - callmenu - ask - \n"
            "0 - #endif -  - \n"
            "U 0 - #end -  - \n");
}

// Status 2 stands for arguments defdump does not accept, 1 for a file that is missing.
TEST(DefDump, RejectsBadArgumentsAndMissingFiles) {
  EXPECT_EQ(RunTool("defdump", "").status, 2);
  EXPECT_EQ(RunTool("defdump", "--format maps " + Fixture("dump.TLK")).status, 2);
  EXPECT_EQ(RunTool("defdump", Fixture("missing.DEF")).status, 1);
}

}  // namespace
