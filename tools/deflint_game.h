// deflint over a whole game: the game's folder read the way the engine will
// read it, from "MAP1.DEF" through every file it names (maps and the maps
// their exits lead to, cell, attribute and picture files, actors' talk
// files), then "WHAT.TLK", "FONT.BIN" and "SKIN.SKN". Every definition file
// gets the checks of a single file, its keys checked against its blocks.
#pragma once

#include <cstddef>
#include <string>

#include "deffile/deftree.h"
#include "deffile/textlist.h"

// Checks the game in the folder and prints every fault as one line
// "FILE:LINE: what is wrong", FILE the folder joined with the file's name;
// a fault of a whole file that no line names is given at its line 1.
// Returns the number of faults.
std::size_t LintGame(const std::string& folder);

// Checks one talk file, loaded from `file` with the kinds, as the walk
// above checks every talk file, the folder it lies in taken as the game's:
// its own faults, its keys, its jumps and the maps its GoToMap calls name
// (which are not checked in turn). Prints the faults as LintGame does,
// FILE as given; returns their number.
std::size_t LintTalkFile(DefTree& tree, const TextList& kinds, const std::string& file);
