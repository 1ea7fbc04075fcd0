// deflint's checks of one definition file on its own: blocks whose closer
// never comes, stray closers and middles, numbers that read as 0 because
// blanks before a "//" comment stay in the value, file names that are not
// in double quotes although they hold a dot, a "#while" whose condition is
// always true and nodes that only jump to each other without showing a
// line; in map definitions also what CheckMapLinks finds.
#pragma once

#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "deffile/textlist.h"
#include "lint/deflint_maps.h"

// The faults of the tree loaded from the named file with the format's kinds
// (none: a file of no format), in line order; the sizes of the maps that a
// map definition's exits lead to are read through `sizes`.
std::vector<LintFault> LintDefFile(const DefTree& tree, const TextList& kinds,
                                   const DefFormat* format, const std::string& file,
                                   MapSizes& sizes);
