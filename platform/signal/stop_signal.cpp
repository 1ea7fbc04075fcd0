// The stop signals' handler sets an atomic flag and nothing else; the
// program notices it at its next pump, where unwinding is safe.
#include "platform/signal/stop_signal.h"

#include <atomic>
#include <csignal>

#include "platform/platform.h"

namespace platform {
namespace {

std::atomic<bool> stopSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int /*signal*/) { stopSignalled.store(true, std::memory_order_relaxed); }

// A signal ignored from the start (a background job of a script) stays
// ignored.
void Catch(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  if (action.sa_handler == SIG_IGN) return;
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Calls that the signal interrupts carry on, as without the handler. A
  // signal sent twice (timeout(1) also signals its process group) is one
  // request.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchStopSignals() {
  Catch(SIGINT);
  Catch(SIGTERM);
}

void ThrowIfStopSignalled() {
  if (stopSignalled.exchange(false, std::memory_order_relaxed)) throw QuitRequested{};
}

}  // namespace platform
