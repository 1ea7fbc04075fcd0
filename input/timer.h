// The timer tick: a periodic handler counts ticks that the frame loop
// consumes.
#pragma once

#include <atomic>
#include <cstdint>

// Ticks counted and not yet consumed. Incremented only by TimerHandler; the
// frame loop takes it with one exchange(0), conversations reset it to 0.
extern std::atomic<std::int32_t> TickCount;

// Counts one tick.
void TimerHandler();

// Starts counting at the rate (1..65,535 per second). A second call only
// changes the rate.
void InstallTimer(std::uint16_t rate);
// Stops counting; safe without a previous InstallTimer.
void RemoveTimer();
// True between the first InstallTimer and RemoveTimer.
bool TimerInstalled();
