// What the browser's backend imports from its JavaScript library
// (web_library.js): the canvas and the keys that the page's events queue.
#pragma once

#include <cstdint>
#include <functional>

extern "C" {
// Sizes the canvas to its place on the page and starts queueing keys.
void web_open_canvas();
// Stops queueing keys; the last picture stays on the canvas.
void web_close_canvas();
// Shows a frame of 320x200 RGBA pixels, row after row.
void web_draw_frame(const std::uint32_t* rgba);
// The next key event queued: its USB usage, plus 0x10000 when it is a
// release; -1 when none is waiting.
int web_take_key();
}

namespace platform {
// Runs work that the page's script calls into the engine for while the
// engine sleeps between frames. Such a call must not sleep itself, so
// PollQuit gives the browser no turn while it runs.
void CallFromPage(const std::function<void()>& work);
}  // namespace platform
