// Fuzz target for the script language: every line of the input is one
// statement, so that variables carry from line to line as in a real file.
// The lines run on an engine that keeps compiled statements and on one
// that scans and parses every statement each time, three times over (so
// that the first engine runs each line from its cache: a line is kept the
// second time it comes), and the two must agree in every result and in
// their variables. A token that would outgrow the scanner stops the
// statement; the input ends there on both engines alike.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/engine.h"
#include "script/script.h"

namespace {

constexpr int kPasses = 3;

// Adds one to the variable passed to it: a call with an effect, so that
// both engines must call as often and in the same order.
void Bump(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  a = MakeNumber(ToNumber(a) + 1);
  result = a;
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

bool SameValue(const ScriptValue& a, const ScriptValue& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == kTextValue) return a.text == b.text;
  return std::bit_cast<std::uint64_t>(a.number) == std::bit_cast<std::uint64_t>(b.number);
}

void CheckSameVariables(const ScriptEngine& a, const ScriptEngine& b) {
  const VariableTable& x = a.Variables();
  const VariableTable& y = b.Variables();
  Check(x.Count() == y.Count());
  for (std::size_t i = 0; i < x.Count(); ++i) {
    Check(x.NameAt(i) == y.NameAt(i) && SameValue(x.ValueAt(i), y.ValueAt(i)));
  }
}

// The line's text on one engine; false when it stopped the scanner.
bool Evaluate(ScriptEngine& engine, std::string_view line, Str255& text) {
  try {
    text = engine.EvaluateText(line);
    return true;
  } catch (const ScriptStop&) {
    return false;
  }
}

// Runs every line on both engines; false when a line stopped the scanner.
bool RunLines(ScriptEngine& cached, ScriptEngine& uncached, std::string_view rest) {
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    Str255 a, b;
    bool ranA = Evaluate(cached, line, a);
    bool ranB = Evaluate(uncached, line, b);
    Check(ranA == ranB);
    if (!ranA) return false;
    Check(a == b && SameValue(cached.LastResult(), uncached.LastResult()));
    Check(cached.EvaluateText("") == a);  // an empty statement repeats the one before
    uncached.EvaluateText("");
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptEngine cached, uncached(0);
  cached.RegisterFunction("Bump", Bump);
  uncached.RegisterFunction("Bump", Bump);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int pass = 0; pass < kPasses && RunLines(cached, uncached, input); ++pass) {
  }
  CheckSameVariables(cached, uncached);
  return 0;
}
