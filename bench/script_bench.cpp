// A talk file's menu with 200 items built by a "#while" loop with "_build",
// offered 1,000 times: with the engine keeping compiled statements, and
// with an engine that scans and parses every statement each time.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "deffile/deftree.h"
#include "script/engine.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"

namespace {

constexpr int kMenuItems = 201;  // 200 built and the first
constexpr int kOffers = 1000;

constexpr const char* kMenuFile =
    "#menu big\n"
    "menuitem \"Back\" #endconv\n"  // the first line is yielded, not carried out
    "_expr n = 0\n"
    "#while n < 200\n"
    "_build \"menuitem \"\"Item \" + ToIntStr(n) + \"\"\" #endconv\"\n"
    "_expr n = n + 1\n"
    "#endwhile\n"
    "#end\n";

std::size_t offeredItems = 0;

void ShowNothing(const TextList&) {}

// Counts the items offered and chooses none.
std::uint8_t CountItems(const TextList& items) {
  offeredItems = 0;
  for (const auto& item : items) {
    static_cast<void>(item);
    ++offeredItems;
  }
  return 0;
}

// state.range(0): the statements the engine keeps (0: none).
void BM_TalkMenu(benchmark::State& state) {
  ResetScriptEngine(static_cast<std::size_t>(state.range(0)));
  TextList kinds;
  RegisterTalkKeywords(kinds);
  DefTree tree;
  LoadDefText(tree, kinds, kMenuFile);
  Conversation conversation(tree, Presentation{ShowNothing, CountItems});
  for (auto _ : state) {
    for (int i = 0; i < kOffers; ++i) conversation.RunMenu("big");
  }
  if (offeredItems != kMenuItems) state.SkipWithError("the menu did not have its 201 items");

  state.SetItemsProcessed(state.iterations() * kOffers);
  ResetScriptEngine();
}
BENCHMARK(BM_TalkMenu)
    ->ArgName("kept")
    ->Arg(kCachedStatements)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
