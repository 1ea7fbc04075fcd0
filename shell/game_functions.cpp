// Installing and removing a table of the game's script functions.
#include "shell/game_functions.h"

#include <cmath>

// Guards the border between scripts and the game: argument helpers turn a script value into a
// checked number or text, or nothing, and GameFunctions binds a table of routines to the global
// script engine until it is destroyed.
std::optional<std::int32_t> WholeArg(const ScriptValue* arg) {
  // NaN fails the trunc comparison, being unequal to itself; an infinity passes it and is caught
  // by the range test before the cast.
  if (arg->kind != kNumberValue || std::trunc(arg->number) != arg->number) return std::nullopt;
  if (arg->number < INT32_MIN || arg->number > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(arg->number);
}

std::optional<std::int32_t> RangeArg(const ScriptValue* arg, std::int32_t low, std::int32_t high) {
  std::optional<std::int32_t> n = WholeArg(arg);
  if (n && (*n < low || *n > high)) return std::nullopt;
  return n;
}

const ScriptText* TextArg(const ScriptValue* arg) {
  return arg->kind == kTextValue ? &arg->text : nullptr;
}

GameFunctions::GameFunctions(Game& game, std::span<const GameFunction> functions)
    : functions_(functions) {
  for (const GameFunction& function : functions_) {
    // Copied so that the closure holds the function pointer itself; the game is held by reference
    // and must outlive the installation.
    auto routine = function.routine;
    GlobalScriptEngine().SetHostFunction(
        function.name,
        [&game, routine](ScriptValue& result, ScriptArgs args) { routine(game, result, args); });
  }
}

GameFunctions::~GameFunctions() {
  for (const GameFunction& function : functions_)
    GlobalScriptEngine().SetHostFunction(function.name, nullptr);
}
