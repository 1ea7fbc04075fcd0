// A library preloaded into the engine (LD_PRELOAD) that stands for a window
// system under heavy load missing the first knock: the process's first
// XOpenDisplay fails, and every later one reaches the real Xlib.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<int> calls{0};
}  // namespace

extern "C" Display* XOpenDisplay(const char* name) {
  using Open = Display* (*)(const char*);
  if (calls++ == 0) return nullptr;
  static auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
  return real ? real(name) : nullptr;
}
