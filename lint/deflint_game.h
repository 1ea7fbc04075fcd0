// deflint over a whole game: the game's folder read the way the engine will
// read it, from "MAP1.DEF" through every file it names (maps and the maps
// their exits lead to, cell, attribute and picture files, actors' talk
// files), then "WHAT.TLK", "FONT.BIN" and "SKIN.SKN". Every definition file
// gets the checks of a single file, its keys checked against its blocks.
#pragma once

#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "deffile/textlist.h"
#include "lint/deflint_lines.h"

// A fault of a file of the game: FILE the folder joined with the file's name.
struct GameFault {
  std::string file;
  LintFault fault;
};

// Checks the game in the folder: every fault, each file's in line order, the
// files in the order the walk came to them; a fault of a whole file that no
// line names is given at its line 1.
std::vector<GameFault> LintGame(const std::string& folder);

// Checks one talk file, loaded from `file` with the kinds, as the walk
// above checks every talk file, the folder it lies in taken as the game's:
// its own faults, its keys, its jumps and the maps its GoToMap calls name
// (which are not checked in turn). FILE of its own faults is as given.
std::vector<GameFault> LintTalkFile(DefTree& tree, const TextList& kinds, const std::string& file);

// The fault as deflint prints it: "FILE:LINE: what is wrong".
std::string FaultLine(const GameFault& fault);
