// The command line and the loading of the tools that read one definition
// file, defdump and deflint: "[--format NAME] FILE".
#pragma once

#include <string>

#include "deffile/textlist.h"
#include "deffile/deftree.h"
#include "deffile/formats.h"

struct DefFileArguments {
  std::string file;
  const DefFormat* format = nullptr;      // the format named, or none
  bool formatGiven = false;               // whether --format came (maybe naming none)
  FileOrigin origin = FileOrigin::kGame;  // kUser for the file of the command line
};

// Reads "--format NAME FILE" or "FILE"; with allowNone, "none" names no
// format. A command line of another form throws UsageError.
DefFileArguments ReadDefFileArguments(int argc, char** argv, bool allowNone);

// Loads the file into the tree as the engine does, with the block kinds of
// the format (none without one) put in `kinds`; a file that is not text is
// refused with a FatalError. The faults of its UTF-8, in a game whose text
// is UTF-8, are appended to `faults` when given.
void LoadToolDefFile(DefTree& tree, TextList& kinds, const DefFileArguments& args,
                     std::vector<codepage::Fault>* faults = nullptr);
