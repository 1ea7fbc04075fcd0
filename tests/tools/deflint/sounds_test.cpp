// deflint on the sound files a definition names: a map's Music and the
// calls of PlaySound and PlayMusic with a file in double quotes, each
// found missing or unplayable at its line; a good file and a file named
// by a variable give nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/run_command.h"

namespace {

TEST(DefLintSounds, MissingAndDamagedSoundFilesAreReportedWhereTheyAreNamed) {
  std::string file = std::string(TEST_FIXTURES) + "/lintsounds/MAP1.DEF";
  CommandRun run = RunCommand(std::string(BUILD_ROOT) + "/tools/deflint " + file + " 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            file +
                ":4: \"#if 1\" stands first in \"#map\" (line 3), whose lines lookups search: it "
                "is never carried out, nor are the lines inside it; put a setting or a comment "
                "line before it\n" +
                file + ":5: the sound file GONE.OGG does not exist\n" + file +
                ":12: the sound file BAD.OGG is neither a WAV nor an Ogg Vorbis file\n" + file +
                ":13: the sound file MISSING.WAV does not exist\n");
}

}  // namespace
