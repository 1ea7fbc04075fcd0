// Talking to the actor in front of the player, and the debug log that
// records every actor found that way.
#pragma once

#include <string_view>

#include "deffile/deftree.h"
#include "shell/game.h"

struct Actor;

// Creates "DEBUG.INF" empty (an existing one is overwritten) and keeps it
// open for writing as the game's DebugLog. A failure is a fatal I/O error.
void CreateDebugLog(Game& game);
// Closes the debug log; a failure is a fatal I/O error. Safe when not open.
void CloseDebugLog(Game& game);
// Writes one line and its CR LF ending, at once, when the log is open. A
// failure is fatal.
void WriteDebugLog(Game& game, std::string_view line);

// Runs the loaded talk tree as a conversation through the game's
// TalkPresentation, F12 writing the frame shown at once meanwhile
// (ScreenshotsAtOnce): the frame loop draws no conversation's window.
void Converse(Game& game, DefTree& tree);

// Looks for an actor on the tile the player faces, or else for a spot with
// a Script line there; when there is one, logs it (a spot by its Name, with
// the sprite index 0), and when its Script names an existing file, runs
// that file as a conversation (Converse) once Ctrl is released. Waits for
// Ctrl to be released again afterwards and discards the ticks counted
// meanwhile. Called by PlayerControl while Ctrl is held.
void ProbeTalkTarget(Game& game, const Actor& player);
