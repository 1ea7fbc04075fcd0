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
constexpr int kUsage = 2;

int Usage() {
  std::fputs("usage: defdump [--format map|talk|skin] FILE\n", stderr);
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const DefFormat* format = nullptr;
  int at = 1;
  if (argc == 4 && std::strcmp(argv[1], "--format") == 0) {
    format = FindFormat(argv[2]);
    if (!format) return Usage();
    at = 3;
  }
  if (argc != at + 1) return Usage();
  return RunTool("defdump", argv[at], kFailed, [&] {
    TextList kinds;
    if (format) RegisterBlockKinds(kinds, format->kinds);
    DefTree tree;
    LoadDefFile(tree, kinds, argv[at]);
    DumpDefList(tree, 0);
    return 0;
  });
}
