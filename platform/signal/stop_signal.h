// SIGINT and SIGTERM as a request to quit, shared by both backends: the
// handler sets a flag that the backends' pumps and the console's waits turn
// into QuitRequested. A program with the console and no backend (talkplay)
// polls it itself besides.
#pragma once

namespace platform {

// Throws QuitRequested when a stop signal has arrived since the last call
// that threw; the request is taken, so shut-down can pump again.
void ThrowIfStopSignalled();

}  // namespace platform
