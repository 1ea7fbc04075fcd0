// Fuzz target for definition files: arbitrary bytes are loaded as a file
// with the block kinds of every data format, walked within a bound,
// searched and changed, saved to a temporary folder and read back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"
#include "script/engine.h"

namespace {

// A file's own endless loop would run for ever: every input gets this many
// directives carried out, for all its walks together.
constexpr std::size_t kWalkBudget = 20000;
constexpr std::size_t kWalkedBodies = 64;

// A folder of this process's own, removed when the process ends.
struct TempFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("deffile_fuzz." + std::to_string(getpid()));
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void RegisterAllFormats(TextList& kinds) {
  for (auto list : {std::span<const std::string_view>(kMapBlockKinds),
                    std::span<const std::string_view>(kTalkBlockKinds),
                    std::span<const std::string_view>(kSkinBlockKinds)}) {
    kinds.insert(kinds.end(), list.begin(), list.end());
  }
}

// Walks from the line to the end of its walk.
void Walk(DefLine* first) {
  DefLine start;
  start.next = first;
  for (DefLine* line = NextLine(&start); line; line = NextLine(line)) {
  }
}

// Walks the top level and the first bodies.
void WalkBodies(DefTree& tree) {
  Walk(tree.first);
  std::vector<DefLine*> bodies;
  VisitDefLines(tree, [&bodies](const DefLine& line, std::size_t) {
    if (line.children.first && bodies.size() < kWalkedBodies) bodies.push_back(line.children.first);
    return true;
  });
  for (DefLine* body : bodies) Walk(body);
}

// The searches and changes that the readers make.
void QueryAndChange(DefTree& tree) {
  DefCursor cursor;
  DefLine* map = FindLine(cursor, tree, "#map", false);
  GetValue(map, "Width");
  SetValue(map, "Height", "20", true);
  DefCursor actors;
  for (DefLine* actor = FindLine(actors, map ? map->children : tree, "#actor", false); actor;
       actor = FindAgain(actors)) {
    RunBody(FindLine(cursor, actor->children, "#on_move", false));
  }
  FindLine(cursor, tree, "#node 1", true);
  FindAgain(cursor);
  if (tree.first) RunBody(tree.first);
  AddBlock(tree, "#node added", "#end", 0);
}

std::string Written(const DefList& tree) {
  std::string text;
  WriteDefList(text, tree);
  return text;
}

// Reading a written tree back and writing it again gives the same text,
// unless a written line no longer fits in 255 bytes or ends in a "\r".
bool RereadsExactly(const std::string& text) {
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    if (end - start > 255 || (end > start && text[end - 1] == '\r')) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TempFolder folder;
  std::string in = (folder.path / "in.def").string();
  std::string out = (folder.path / "out.def").string();
  WriteFileSafely(in, std::vector<std::uint8_t>(data, data + size));

  ResetScriptEngine();
  TextList kinds;
  RegisterAllFormats(kinds);
  DefTree tree;
  LoadDefFile(tree, kinds, in);
  GlobalDefWalk().SetBudget(kWalkBudget);
  WalkBodies(tree);
  QueryAndChange(tree);

  SaveDefFile(tree, out);
  std::string saved = Written(tree);
  DefTree again;
  LoadDefFile(again, kinds, out);
  if (RereadsExactly(saved) && Written(again) != saved) std::abort();
  return 0;
}
