// What the browser's backend imports from its JavaScript library
// (web_library.js): the canvas, the keys that the page's events queue, the
// page's visibility and a sleep that those end early.
#pragma once

#include <cstdint>
#include <functional>

extern "C" {
// Sizes the canvas to its place on the page and starts queueing keys.
void web_open_canvas();
// Stops queueing keys; the last picture stays on the canvas.
void web_close_canvas();
// Shows the rectangle of `width` x `height` pixels at `x`, `y` of a frame of
// 320x200 RGBA pixels, row after row; the rest of the canvas stays.
void web_draw_frame(const std::uint32_t* rgba, int x, int y, int width, int height);
// The next key event queued that happened by `until` (the browser's clock,
// in ms): its USB usage, plus 0x10000 when it is a release; -1 when none.
int web_take_key(double until);
// 1 while the page is hidden (another tab, the screen off), else 0.
int web_page_hidden();
// Sleeps `ms` milliseconds, or less when a key goes down or up or the
// page is hidden or shown meanwhile: then it returns 1, else 0.
int web_sleep(unsigned ms);
}

namespace platform {
// Runs work that the page's script calls into the engine for while the
// engine sleeps between frames. Such a call must not sleep itself, so
// PollQuit gives the browser no turn while it runs.
void CallFromPage(const std::function<void()>& work);
}  // namespace platform
