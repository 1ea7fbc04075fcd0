// Script functions that act on the game: a table of names and routines,
// installed on the program's script engine for as long as the object
// lives and removed when it goes. The world's and sound's functions are
// such tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "script/engine.h"

struct Game;

// One function: its name in scripts, and what a call does to the game.
struct GameFunction {
  std::string_view name;
  void (*routine)(Game& game, ScriptValue& result, ScriptArgs args);
};

// The arguments the game's functions take: a whole number in the 32-bit
// range (none for a text or a fraction), one from low to high, a text
// (null for a number).
std::optional<std::int32_t> WholeArg(const ScriptValue* arg);
std::optional<std::int32_t> RangeArg(const ScriptValue* arg, std::int32_t low, std::int32_t high);
const ScriptText* TextArg(const ScriptValue* arg);

class GameFunctions {
 public:
  // Installs the functions of the table, which outlives the object.
  GameFunctions(Game& game, std::span<const GameFunction> functions);
  ~GameFunctions();
  GameFunctions(const GameFunctions&) = delete;
  GameFunctions& operator=(const GameFunctions&) = delete;

 private:
  std::span<const GameFunction> functions_;
};
