// The timer tick on the headless backend's virtual clock.
#include <gtest/gtest.h>

#include "input/timer.h"
#include "platform/headless/headless.h"

namespace {

// 1000 pumps of 1 ms make one second. exchange(0) also clears the count, so the last check sees
// only ticks after the removal.
TEST(Timer, CountsAHundredTicksPerSecondOfVirtualTime) {
  platform::headless::Reset();
  TickCount = 0;
  InstallTimer(100);
  EXPECT_TRUE(TimerInstalled());
  for (int i = 0; i < 1000; ++i) platform::PumpEvents();  // 1 ms each
  EXPECT_EQ(TickCount.exchange(0), 100);
  RemoveTimer();
  EXPECT_FALSE(TimerInstalled());
  for (int i = 0; i < 100; ++i) platform::PumpEvents();
  EXPECT_EQ(TickCount.load(), 0) << "no ticks once removed";
}

// Exactly 50 ticks: an ignored second install would give 100, two running timers 150.
TEST(Timer, SecondInstallOnlyChangesTheRate) {
  platform::headless::Reset();
  TickCount = 0;
  InstallTimer(100);
  InstallTimer(50);
  for (int i = 0; i < 1000; ++i) platform::PumpEvents();
  EXPECT_EQ(TickCount.exchange(0), 50);
  RemoveTimer();
}

TEST(Timer, RemoveWithoutInstallIsHarmless) {
  platform::headless::Reset();
  RemoveTimer();
  // Removing first must not leave the timer marked as installed.
  EXPECT_FALSE(TimerInstalled());
}

}  // namespace
