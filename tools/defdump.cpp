// defdump: lists a definition file's tree of lines as the engine loads it,
// with no block kinds or with those of one data file format.
#include <cstdio>

#include "common/toolmain.h"
#include "deffile/defquery.h"
#include "lint/defargs.h"

namespace {

constexpr int kFailed = 1;

constexpr ToolUsage kUsage{"defdump",
                           "usage: defdump [--format map|talk|skin] FILE\n"
                           "lists the tree of lines of a definition file as the engine reads it;\n"
                           "with --format, with the block kinds of that data file format.\n"};

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    DefFileArguments args = ReadDefFileArguments(argc, argv, false);
    return RunTool(kUsage.program, args.file, kFailed, [&] {
      TextList kinds;
      DefTree tree;
      LoadToolDefFile(tree, kinds, args);
      DumpDefList(tree, 0);
      return 0;
    });
  });
}
