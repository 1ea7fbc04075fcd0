// defdump: lists a definition file's tree of lines as the engine loads it,
// with no block kinds or with those of one data file format.
#include <cstdio>
#include <cstring>
#include <string>

#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "tools/toolmain.h"

namespace {

constexpr int kFailed = 1;

constexpr ToolUsage kUsage{"defdump",
                           "usage: defdump [--format map|talk|skin] FILE\n"
                           "lists the tree of lines of a definition file as the engine reads it;\n"
                           "with --format, with the block kinds of that data file format.\n"};

// The format of "--format NAME FILE", or null for "FILE".
const DefFormat* ReadFormat(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--format") == 0) {
    const DefFormat* format = FindFormat(argv[2]);
    if (!format) throw UsageError(std::string("no format ") + argv[2]);
    return format;
  }
  if (argc == 1) throw UsageError("");
  if (argc != 2 || argv[1][0] == '-') throw UsageError("wrong command line");
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    const DefFormat* format = ReadFormat(argc, argv);
    const char* file = argv[argc - 1];
    return RunTool(kUsage.program, file, kFailed, [&] {
      TextList kinds;
      if (format) RegisterBlockKinds(kinds, format->kinds);
      DefTree tree;
      LoadDefFile(tree, kinds, file);
      ExpectTextFile(file, "a definition file");
      DumpDefList(tree, 0);
      return 0;
    });
  });
}
