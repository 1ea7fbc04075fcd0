// Talking to the actor in front of the player, and the debug log that
// records every actor found that way.
#pragma once

#include <string_view>

struct Actor;

// Creates "DEBUG.INF" empty (an existing one is overwritten) and keeps it
// open for writing. A failure is a fatal I/O error.
void CreateDebugLog();
// Closes the debug log; a failure is a fatal I/O error. Safe when not open.
void CloseDebugLog();
// Writes one line and its CR LF ending, at once. A failure is fatal.
void WriteDebugLog(std::string_view line);

// Looks for an actor on the tile the player faces, or else for a spot with
// a Script line there; when there is one, logs it (a spot by its Name, with
// the sprite index 0), and when its Script names an existing file, runs
// that file as a conversation through TalkPresentation once Ctrl is released. Waits for Ctrl to be
// released again afterwards and discards the ticks counted meanwhile. Called by PlayerControl while
// Ctrl is held.
void ProbeTalkTarget(const Actor& player);
