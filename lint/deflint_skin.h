// deflint's check of the skin file's pieces: each rectangle must lie inside
// the picture of the "#image" line before it, or the skin reader cuts it
// short or passes it over.
#pragma once

#include <vector>

#include "deffile/deftree.h"
#include "lint/deflint_lines.h"
#include "lint/deflint_pictures.h"

// The faults of the skin's "#image" lines and piece lines, the pictures
// taken from the cache.
std::vector<LintFault> CheckSkinPieces(const DefTree& tree, PictureCache& pictures);
