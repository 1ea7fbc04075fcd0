// The game's name, for the window's title and the header of a recording.
#pragma once

#include <string>

#include "world/tilemap.h"

// The "Title" setting of the map's "#map" block, trimmed and unquoted, or,
// when the map holds none (or an empty one), the name of the current
// folder. The block is looked up only when the file has a "Title" line,
// found by a look at its lines that carries nothing out, so that a file
// without one carries out its directives as often as it always did.
std::string GameTitle(TileMap& map);

// The title as the first map's file states it, read without carrying out
// anything, for a choice made before the game starts: the first "Title"
// line of its first "#map" block, trimmed and unquoted, else the name of
// the current folder, also when the file does not load.
std::string FirstMapTitle();
