// deflint's check of the sound files a definition names: a map's "Music"
// and every PlaySound("FILE") and PlayMusic("FILE") with a file in double
// quotes, each looked for beside the checked file and checked as the engine
// checks it (missing, not a sound, damaged). The single-file lint and the
// whole-game lint both call it.
#pragma once

#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "lint/deflint_lines.h"

// The faults of the sound files the tree names, at the lines naming them.
// Nothing of the tree is carried out.
std::vector<LintFault> CheckSoundFiles(const DefTree& tree, const std::string& file);
