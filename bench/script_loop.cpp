// script_loop: loads a definition file, carries out the directives of the
// body of its first block and prints the text of one script variable, so
// that a loop written in a definition file can be timed as a command
// beside other interpreters running the same loop.
//   script_loop FILE VARIABLE
#include <cstdio>

#include "common/fatal.h"
#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "script/script.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: script_loop FILE VARIABLE\n", stderr);
    return 2;
  }
  try {
    TextList kinds;
    RegisterBlockKinds(kinds, kMapBlockKinds);
    DefTree tree;
    LoadDefFile(tree, kinds, argv[1]);
    RunBody(tree.first);
    std::printf("%s\n", EvaluateText(Str255(argv[2])).str().c_str());
  } catch (const FatalError& error) {
    std::fprintf(stderr, "script_loop: %s\n", error.what());
    return 1;
  }
  return 0;
}
