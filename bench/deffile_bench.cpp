// Loading a generated definition file of 112,502 lines, 1,000 searches
// for blocks spread over it, the heap that loaded lines hold, and walks
// through directives.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "deffile/defquery.h"
#include "deffile/formats.h"

namespace {

constexpr int kActors = 12500;               // blocks of 9 lines
constexpr int kFileLines = 2 + kActors * 9;  // 112,502 lines with the "#map" block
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
      text.append("        Solid 1\n        #if visited_")
          .append(n)
          .append("\n        #endif\n    #end\n");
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
  state.counters["lines_per_second"] = benchmark::Counter(
      static_cast<double>(kFileLines), benchmark::Counter::kIsIterationInvariantRate);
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
  for (int q = 0; q < kQueries; ++q)
    queries.push_back("#actor " + std::to_string(q * kActors / kQueries));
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

constexpr int kEmptyLines = 100000;

// Bytes of the C library's heap handed out and not given back.
std::size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A definition text and the block kinds of its format.
struct DefSource {
  std::string text;
  std::span<const std::string_view> kinds;
};

// The definition files of the bundled game, each with its format's kinds.
std::vector<DefSource> GameSources() {
  std::vector<DefSource> sources;
  for (const auto& entry : std::filesystem::directory_iterator(BENCH_SOURCE_DIR "/../game/data")) {
    std::string extension = entry.path().extension().string();
    for (std::string_view name : {"map", "talk", "skin"}) {
      const DefFormat* format = FindFormat(name);
      if (extension != "." + std::string(format->extension)) continue;
      std::vector<std::uint8_t> bytes = ReadFileBytes(entry.path().string(), kDefFileLimit);
      sources.push_back({std::string(bytes.begin(), bytes.end()), format->kinds});
    }
  }
  return sources;
}

std::vector<DefSource> EmptyLines() { return {{std::string(kEmptyLines, '\n'), kMapBlockKinds}}; }

std::vector<DefSource> GeneratedSources() {
  std::vector<std::uint8_t> bytes = ReadFileBytes(GeneratedFileName(), kDefFileLimit);
  return {{std::string(bytes.begin(), bytes.end()), kMapBlockKinds}};
}

// The lines a text is loaded as: one for each line end, and one for the
// rest after the last.
std::size_t LineCount(const std::string& text) {
  std::size_t ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return ends + (text.empty() || text.back() == '\n' ? 0 : 1);
}

// The heap that the loaded trees of the texts hold, per line: the heap in
// use with every text loaded less the heap in use with every tree empty.
void BM_HeapPerLine(benchmark::State& state, std::vector<DefSource> (*make)()) {
  std::vector<DefSource> sources = make();
  std::vector<TextList> kinds(sources.size());
  std::vector<DefTree> trees(sources.size());
  std::size_t lines = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    RegisterBlockKinds(kinds[i], sources[i].kinds);
    lines += LineCount(sources[i].text);
  }
  std::size_t held = 0;
  for (auto _ : state) {
    for (DefTree& tree : trees) ReleaseDefList(tree);
    std::size_t before = HeapInUse();
    for (std::size_t i = 0; i < sources.size(); ++i)
      LoadDefText(trees[i], kinds[i], sources[i].text);
    held = HeapInUse() - before;
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["bytes_per_line"] = static_cast<double>(held) / static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_HeapPerLine, game, GameSources)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeapPerLine, empty, EmptyLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeapPerLine, generated, GeneratedSources)->Unit(benchmark::kMillisecond);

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
