// Short notes in the game's message window ("Game saved.", refusals of a
// save), shown over the map for about two seconds while the world goes on.
// The time is counted in refreshes, so replays show them exactly.
#pragma once

#include <string_view>

#include "shell/game.h"

constexpr int kMessageRefreshes = 140;  // two seconds at 70 refreshes a second

// Shows the text in the message window from the next frame on, replacing
// what it showed.
void ShowMessage(Game& game, std::string_view text);

// Draws the message window with its text over the frame while a message
// shows, and counts one refresh off it. The frame loop calls it once per
// frame, after the map.
void DrawMessage(Game& game);
