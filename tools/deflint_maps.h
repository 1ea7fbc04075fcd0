// deflint's checks of what a map definition links to: exits whose map
// file is missing or whose place lies on no cell of that map, and two
// actors of one name in the map.
#pragma once

#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "tools/deflint_lines.h"

// Checks the map definition loaded from the named file. A target map is
// looked for beside that file and read as the engine reads its size; its
// own directives run, nothing of the checked file's.
std::vector<LintFault> CheckMapLinks(const DefTree& tree, const std::string& file);
