// Loading a generated definition file of 100,000 lines, 1,000 searches for
// blocks spread over it, and walks through directives.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"

namespace {

constexpr int kActors = 12500;         // blocks of 8 lines
constexpr int kFileLines = 2 + kActors * 8;  // 100,002 lines with the "#map" block
constexpr int kQueries = 1000;

// One "#map" block holding kActors "#actor" blocks, in a file of its own
// that is removed when the program ends.
struct GeneratedFile {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("deffile_bench." + std::to_string(getpid()) + ".def"))
                         .string();
  GeneratedFile() {
    std::string text = "#map\n";
    for (int i = 0; i < kActors; ++i) {
      std::string n = std::to_string(i);
      text.append("    #actor ").append(n).append("\n        X ").append(n);
      text.append("\n        Y 7 // row\n        Class Guard\n        Walk E3;S2;W3;N2\n");
      text.append("        Solid 1\n        #if visited_").append(n).append("\n        #endif\n    #end\n");
    }
    text += "#end\n";
    WriteFileSafely(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  ~GeneratedFile() { std::remove(path.c_str()); }
};

const std::string& GeneratedFileName() {
  static const GeneratedFile file;
  return file.path;
}

void BM_LoadDefFile(benchmark::State& state) {
  const std::string& name = GeneratedFileName();
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  DefTree tree;
  for (auto _ : state) {
    LoadDefFile(tree, kinds, name);
    benchmark::DoNotOptimize(tree.first);
  }
  state.SetItemsProcessed(state.iterations() * kFileLines);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(kFileLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadDefFile)->Unit(benchmark::kMillisecond);

// kQueries searches for actors by name, spread evenly over the file. Each
// search walks the "#map" body from its start, one line per "#actor" block
// before the one it finds; lines_per_second counts those lines.
void BM_FindLine(benchmark::State& state) {
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  DefTree tree;
  LoadDefFile(tree, kinds, GeneratedFileName());
  DefLine* map = tree.first;
  std::vector<std::string> queries;
  queries.reserve(kQueries);
  for (int q = 0; q < kQueries; ++q) queries.push_back("#actor " + std::to_string(q * kActors / kQueries));
  std::int64_t linesWalked = 0;
  for (auto _ : state) {
    for (const std::string& query : queries) {
      DefCursor cursor;
      benchmark::DoNotOptimize(FindLine(cursor, map->children, query, false));
    }
  }
  for (int q = 0; q < kQueries; ++q) linesWalked += 1 + q * kActors / kQueries;
  state.SetItemsProcessed(state.iterations() * kQueries);
  state.counters["lines_per_second"] = benchmark::Counter(
      static_cast<double>(linesWalked), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FindLine)->Unit(benchmark::kMillisecond);

// Loads the text as a map file and runs the body of its "#map" block once
// per iteration; `items` counts what one run carries out.
void WalkMapBody(benchmark::State& state, const std::string& text, int items) {
  TextList kinds;
  RegisterBlockKinds(kinds, kMapBlockKinds);
  DefTree tree;
  LoadDefText(tree, kinds, text);
  for (auto _ : state) RunBody(tree.first);
  state.SetItemsProcessed(state.iterations() * items);
}

// The walk's cost per directive where the directive itself costs least:
// 100,000 "#endwhile" lines in an "#if" branch, each passed over without
// evaluating anything. Anything the walk adds per directive shows here.
constexpr int kPassedDirectives = 100000;

void BM_WalkCheapDirectives(benchmark::State& state) {
  std::string text = "#map\n    #if 1\n";
  for (int i = 0; i < kPassedDirectives; ++i) text += "        #endwhile\n";
  text += "    #endif\n#end\n";
  WalkMapBody(state, text, kPassedDirectives);
}
BENCHMARK(BM_WalkCheapDirectives)->Unit(benchmark::kMillisecond);

// A loop of the script language as a game writes one: 10,000 passes of
// "#while", "_expr" and "#endwhile".
constexpr int kLoopPasses = 10000;

void BM_WalkScriptLoop(benchmark::State& state) {
  WalkMapBody(state,
              "#map\n    _expr n = 0\n    #while n < " + std::to_string(kLoopPasses) +
                  "\n        _expr n = n + 1\n    #endwhile\n#end\n",
              kLoopPasses);
}
BENCHMARK(BM_WalkScriptLoop)->Unit(benchmark::kMillisecond);

}  // namespace
