// The command line and the loading of defdump and deflint.
#include "lint/defargs.h"

#include <cstring>

#include "common/toolmain.h"

// Reads the command line, either FILE or --format NAME FILE, and then loads that definition file
// into a tree with the chosen format's block kinds.
DefFileArguments ReadDefFileArguments(int argc, char** argv, bool allowNone) {
  DefFileArguments args;
  if (argc == 4 && std::strcmp(argv[1], "--format") == 0) {
    args.format = FindFormat(argv[2]);
    if (!args.format && !(allowNone && std::strcmp(argv[2], "none") == 0)) {
      throw UsageError(std::string("no format ") + argv[2]);
    }
    // Tells an explicit "none" from no option at all, as both leave args.format empty.
    args.formatGiven = true;
  } else if (argc == 1) {
    throw UsageError("");
  } else if (argc != 2 || argv[1][0] == '-') {
    throw UsageError("wrong command line");
  }
  args.file = argv[argc - 1];
  args.origin = FileOrigin::kUser;
  return args;
}

void LoadToolDefFile(DefTree& tree, TextList& kinds, const DefFileArguments& args,
                     std::vector<codepage::Fault>* faults) {
  // The format's kinds must be in the list before LoadDefFile is handed it.
  if (args.format) RegisterBlockKinds(kinds, args.format->kinds);
  LoadDefFile(tree, kinds, args.file, args.origin, faults);
  ExpectTextFile(args.file, "a definition file", args.origin);
}
