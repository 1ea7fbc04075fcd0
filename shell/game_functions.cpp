// Installing and removing a table of the game's script functions.
#include "shell/game_functions.h"

GameFunctions::GameFunctions(Game& game, std::span<const GameFunction> functions)
    : functions_(functions) {
  for (const GameFunction& function : functions_) {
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
