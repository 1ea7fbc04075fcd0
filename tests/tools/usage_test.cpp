// Every tool's command line: --help and -h give the usage on standard output
// and status 0; no argument and a wrong one give it on standard error and
// status 2, after a line that names the tool. A file of another kind than the
// tool reads is named in a one-line report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hostile/child_run.h"

namespace {

struct Tool {
  const char* name;
  const char* path;           // from the build folder
  bool runsWithoutArguments;  // plays the current folder's game when given none
};

const std::vector<Tool> kTools = {
    {"engine", "shell/engine", true},      {"engine-replay", "tools/engine-replay", true},
    {"talkplay", "tools/talkplay", false}, {"defdump", "tools/defdump", false},
    {"deflint", "tools/deflint", true},    {"pcxtool", "tools/pcxtool", false},
    {"maptool", "tools/maptool", false},   {"fonttool", "tools/fonttool", false},
    {"artc", "game/artc/artc", false},     {"synth", "game/synth/synth", false},
};

ChildRun RunTool(const Tool& tool, const std::vector<std::string>& args, const TempFolder& folder) {
  std::vector<std::string> argv = {std::string(BUILD_ROOT) + "/" + tool.path};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildSetup setup;
  setup.folder = folder.str();
  return RunChild(argv, setup);
}

std::string UsageStart(const Tool& tool) { return std::string("usage: ") + tool.name + " "; }

TEST(ToolUsage, HelpGoesToStandardOutputWithStatusZero) {
  for (const Tool& tool : kTools) {
    for (const char* option : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(tool.name) + " " + option);
      TempFolder folder(tool.name);
      ChildRun run = RunTool(tool, {option}, folder);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output.rfind(UsageStart(tool), 0), 0u) << run.output;
      EXPECT_EQ(run.errors, "");
    }
  }
}

// Status 2, nothing on standard output, and on standard error the usage;
// when something is wrong with what was given, a line of the tool's own name
// saying what comes first.
void ExpectWrongUsage(const Tool& tool, const ChildRun& run, bool saysWhat) {
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "");
  if (saysWhat) {
    EXPECT_EQ(run.errors.rfind(std::string(tool.name) + ": ", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("\n" + UsageStart(tool)), std::string::npos) << run.errors;
  } else {
    EXPECT_EQ(run.errors.rfind(UsageStart(tool), 0), 0u) << run.errors;
  }
}

TEST(ToolUsage, AWrongArgumentGivesTheUsageOnStandardErrorWithStatusTwo) {
  for (const Tool& tool : kTools) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--no-such-option"}, {"-x", "a", "b", "c"}}) {
      SCOPED_TRACE(std::string(tool.name) + " " + args[0]);
      TempFolder folder(tool.name);
      ExpectWrongUsage(tool, RunTool(tool, args, folder), true);
    }
  }
}

TEST(ToolUsage, NoArgumentGivesTheUsageUnlessTheToolPlaysTheCurrentFolder) {
  for (const Tool& tool : kTools) {
    if (tool.runsWithoutArguments) continue;
    SCOPED_TRACE(tool.name);
    TempFolder folder(tool.name);
    ExpectWrongUsage(tool, RunTool(tool, {}, folder), false);
  }
}

TEST(ToolUsage, AnEmptyFolderOrNoneIsReportedInTheToolsOwnName) {
  const Tool& replay = kTools[1];
  TempFolder folder("replay_empty");
  ChildRun run = RunTool(replay, {"--until", "100"}, folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "engine-replay: cannot open FONT.BIN: No such file or directory\n");
  run = RunTool(replay, {"--until", "100", "no-such-game"}, folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.errors,
      "engine-replay: cannot enter the game folder no-such-game: No such file or directory\n");
  ExpectWrongUsage(replay, RunTool(replay, {"one-game", "two-games"}, folder), true);
  // The engine enters its folder before it opens a window.
  run = RunTool(kTools[0], {"no-such-game"}, folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "engine: cannot enter the game folder no-such-game: No such file or directory\n");
  // A folder that holds no first map is named as no game, given or current.
  TempFolder other("not_a_game");
  run = RunTool(kTools[0], {other.str()}, folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "engine: " + other.str() + " is not a game folder: it has no MAP1.DEF\n");
  run = RunTool(kTools[0], {}, other);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "engine: " + other.str() + " is not a game folder: it has no MAP1.DEF\n");
}

TEST(ToolUsage, AFileOfAnotherKindIsNamedInOneLine) {
  struct Case {
    std::vector<std::string> args;
    int tool;  // index in kTools
    int status;
    std::string report;
  };
  const std::string png = std::string(TEST_FIXTURES) + "/../../game/screenshot.png";
  const std::vector<Case> cases = {
      {{png},
       2,
       1,
       "talkplay: " + png + " is not a text file (byte 0x00 at 8), so not a talk file"},
      {{"/etc/passwd"},
       2,
       1,
       "talkplay: /etc/passwd has no \"#node main\", where a conversation starts"},
      {{"--format", "map", png},
       4,
       2,
       "deflint: " + png + " is not a text file (byte 0x00 at 8), so not a definition file"},
      {{"/etc/passwd"},
       4,
       0,
       "deflint: note: /etc/passwd is not named .DEF, .TLK or .SKN, so it is checked as a "
       "definition file of no format; --format names one"},
      {{png},
       3,
       1,
       "defdump: " + png + " is not a text file (byte 0x00 at 8), so not a definition file"},
      {{png, "out.wav"},
       9,
       1,
       "synth: " + png + " is not a text file (byte 0x00 at 8), so not a score"},
  };
  for (const Case& c : cases) {
    const Tool& tool = kTools[c.tool];
    SCOPED_TRACE(std::string(tool.name) + " " + c.args.back());
    TempFolder folder(tool.name);
    ChildRun run = RunTool(tool, c.args, folder);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, c.report + "\n");
  }
}

}  // namespace
