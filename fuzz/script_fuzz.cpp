// Fuzz target for the script language: every line of the input is one
// statement, run through EvaluateText on a fresh program-wide engine, so
// that variables carry from line to line as in a real file. A token that
// would outgrow the scanner normally ends the process; here the stop hook
// throws instead, and the input simply ends there.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/engine.h"
#include "script/script.h"

namespace {

struct ScannerStopped {};

void ThrowInsteadOfExiting() { throw ScannerStopped{}; }

// An empty statement repeats the value of the one before it.
void CheckEmptyStatementRepeats(const Str255& value) {
  if (!(EvaluateText("") == value)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetScriptStopHook(ThrowInsteadOfExiting);
  ResetScriptEngine();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  try {
    while (!rest.empty()) {
      std::size_t end = rest.find('\n');
      Str255 value = EvaluateText(rest.substr(0, end));
      CheckEmptyStatementRepeats(value);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  } catch (const ScannerStopped&) {
  }
  return 0;
}
