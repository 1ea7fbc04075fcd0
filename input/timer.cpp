// The timer handler and its installation on the platform's tick source.
#include "input/timer.h"

#include "platform/platform.h"

std::atomic<std::int32_t> TickCount{0};

namespace {
bool installed = false;
}

void TimerHandler() { TickCount.fetch_add(1, std::memory_order_relaxed); }

void InstallTimer(std::uint16_t rate) {
  platform::StartTicks(rate, TimerHandler);
  installed = true;
}

void RemoveTimer() {
  platform::StopTicks();
  installed = false;
}

bool TimerInstalled() { return installed; }
