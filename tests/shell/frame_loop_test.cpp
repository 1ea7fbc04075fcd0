// The frame loop's tick batches, its Escape test, and the start-up and
// shut-down of the whole engine on the headless backend.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "input/keyboard.h"
#include "input/timer.h"
#include "platform/headless/headless.h"
#include "script/script.h"
#include "shell/engine.h"
#include "tests/temp_folder.h"
#include "video/screen.h"
#include "world/actor.h"

namespace {

int worldSteps = 0;
int spaceChecks = 0;
void CountWorldStep() { ++worldSteps; }
void CountSpace() { ++spaceChecks; }
const TickActions kCounting{CountWorldStep, CountSpace};

class TickBatch : public testing::Test {
 protected:
  void SetUp() override {
    worldSteps = 0;
    spaceChecks = 0;
    KeyState.fill(0);
  }
  Game game_;
};

TEST_F(TickBatch, FiveTicksFromPhaseThreeStepTheWorldOnceAndPollSpaceFiveTimes) {
  game_.TickPhase = 3;
  KeyState[kKeySpace] = 1;
  ProcessTicks(game_, 5, kCounting);
  EXPECT_EQ(worldSteps, 1);
  EXPECT_EQ(spaceChecks, 5);
  EXPECT_EQ(game_.TickPhase, 8);
}

TEST_F(TickBatch, EveryFourthTickSurvivesThePhaseWrap) {
  game_.TickPhase = 65530;
  ProcessTicks(game_, 12, kCounting);  // phases 65530..65535, 0..5
  EXPECT_EQ(worldSteps, 3);            // at 65532, 0 and 4
  EXPECT_EQ(game_.TickPhase, 6);
  EXPECT_EQ(spaceChecks, 0) << "Space not held";
}

TEST_F(TickBatch, NoTicksNoStep) {
  game_.TickPhase = 0;
  ProcessTicks(game_, 0, kCounting);
  EXPECT_EQ(worldSteps, 0);
  EXPECT_EQ(game_.TickPhase, 0);
}

// A batch of a whole day's ticks, as a frame after a long pause takes:
// SIGTERM during it ends the batch within a second's worth of ticks.
TEST_F(TickBatch, AHugeBatchAnswersAQuitRequestWithinASecondOfTicks) {
  platform::headless::Reset();
  platform::CatchStopSignals();
  const TickActions signalling{[] {
                                 if (++worldSteps == 1000) std::raise(SIGTERM);
                               },
                               nullptr};
  game_.TickPhase = 0;
  EXPECT_THROW(ProcessTicks(game_, 24 * 3600 * 100, signalling), platform::QuitRequested);
  EXPECT_GE(worldSteps, 1000);
  EXPECT_LE(worldSteps, 1000 + 25);  // a second is 100 ticks, 25 world steps
  std::signal(SIGTERM, SIG_DFL);
}

TEST_F(TickBatch, EscapeHeldBeforeTheFirstFrameDrawsNothing) {
  platform::headless::Reset();
  platform::OpenDisplay();
  KeyState[kKeyEscape] = 1;
  FrameLoop(game_, kCounting);
  EXPECT_EQ(platform::headless::FramesPresented(), 0);
}

// Runs the engine in a fresh folder; `font` says whether it holds FONT.BIN.
class EngineRun : public testing::Test {
 protected:
  void SetUp() override { platform::headless::Reset(); }
  static void WriteFont() { std::ofstream(kFontFile, std::ios::binary) << std::string(2052, '\0'); }
  // The smallest world: MAP1.DEF and its tile set.
  static void WriteWorld() { CopyFixtures(TEST_FIXTURES "/world"); }
  static constexpr const char* kFontFile = "FONT.BIN";
  TempFolder dir_{"engine_run"};
  InFolder in_{dir_.path()};
};

TEST_F(EngineRun, EscapeEndsTheRunAndPutsTheMachineBack) {
  WriteFont();
  WriteWorld();
  platform::headless::ScheduleKeyByte(500, kKeyEscape);
  EXPECT_EQ(RunEngine(), 0);
  EXPECT_FALSE(platform::headless::DisplayOpen());
  EXPECT_FALSE(TimerInstalled());
  EXPECT_GE(platform::headless::NowMs(), 500);
  EXPECT_LT(platform::headless::NowMs(), 500 + 15) << "ends at the first refresh after Escape";
  EXPECT_EQ(platform::headless::Title(), dir_.path().filename().string())
      << "a map without a Title";
}

TEST_F(EngineRun, TheLoopConsumesEveryTickOfTheVirtualClock) {
  WriteFont();
  WriteWorld();
  platform::headless::SetEndTime(1000);
  Game game;
  EXPECT_EQ(RunEngine(game), 0) << "a close request is an orderly end";
  // Refresh 70 falls at 1000 ms and ends the run; the last batch was taken
  // after refresh 69 (985.7 ms), when 98 ticks of 10 ms had been counted.
  EXPECT_EQ(game.TickPhase, 98);
  EXPECT_EQ(platform::headless::FramesPresented(), 69);
}

TEST_F(EngineRun, TabHeldProcessesFourTicksForEachOneTaken) {
  WriteFont();
  WriteWorld();
  platform::headless::ScheduleKeyByte(0, kKeyTab);
  platform::headless::SetEndTime(1000);
  Game game;
  EXPECT_EQ(RunEngine(game), 0);
  // The same 98 ticks taken as without Tab, each processed four times: the
  // world and the sound board's clock are four times as far on, while the
  // display refreshed as often as ever.
  EXPECT_EQ(game.TickPhase, kFastForward * 98);
  EXPECT_EQ(game.ElapsedMs, kFastForward * 98 * kMsPerTick);
  EXPECT_EQ(platform::headless::FramesPresented(), 69);
}

TEST_F(EngineRun, MissingFontEndsWithAReportAfterTheDisplayIsClosed) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunEngine(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "engine: cannot open FONT.BIN: No such file or directory\n");
  EXPECT_FALSE(platform::headless::DisplayOpen());
}

TEST_F(EngineRun, MissingMapEndsWithAReportAfterTheMachineIsPutBack) {
  WriteFont();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunEngine(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "engine: cannot open MAP1.DEF: No such file or directory\n");
  EXPECT_FALSE(platform::headless::DisplayOpen());
  EXPECT_FALSE(TimerInstalled());
}

// What a console would do in a world step: run a statement typed there,
// here one whose name is too long for the scanner.
void RunOverlongStatement(Actor&) { RunStatement(std::string(255, 'n')); }

TEST_F(EngineRun, AStatementThatStopsTheScannerLeavesTheRunWithTheMachinePutBack) {
  WriteFont();
  WriteWorld();
  std::ofstream("MAP1.DEF") << "#map\n    Width 20\n    Height 13\n"
                               "    #actor\n        Class Console\n        X 16\n        Y 16\n"
                               "        Sprite 0 0\n    #end\n#end\n";
  Game game;
  game.Controllers.Register(RunOverlongStatement, "Console");
  platform::headless::SetEndTime(1000);
  EXPECT_THROW(RunEngine(game), ScriptStop);
  EXPECT_FALSE(platform::headless::DisplayOpen());
  EXPECT_FALSE(TimerInstalled());
  EXPECT_LT(platform::headless::NowMs(), 1000) << "the first world step stopped the run";
  EXPECT_EQ(EvaluateText("1 + 1").str(), "2.00") << "the next statement runs as any other";
}

}  // namespace
