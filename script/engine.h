// The ScriptEngine: the variable table, the function table and LastResult,
// and the evaluation of one statement: its compiled program is run, taken
// from the cache of statements already compiled or made by the scanner and
// the parser. The program has one engine (GlobalScriptEngine); tests make
// their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "common/shortstring.h"
#include "script/program.h"
#include "script/scanner.h"
#include "script/statementcache.h"
#include "script/value.h"
#include "script/variables.h"

constexpr int kLanguageArguments = 3;  // the argument places of a routine of the language
constexpr int kMostCallArguments = 4;  // the most a call writes; four reach only a host function

// The argument places a call wrote, in order: 0 to 4 of them.
using ScriptArgs = std::span<ScriptValue* const>;
// A function of the program that hosts the language (the engine's world):
// fills result from the arguments the call wrote. Only a host function can
// be called with four arguments. It must not start another evaluation.
using HostFunction = std::function<void(ScriptValue& result, ScriptArgs args)>;

class ScriptEngine {
 public:
  // Empty variable table, the built-in functions registered, LastResult the
  // number 0, and caches for that many statements and shapes (none: every
  // statement is scanned and parsed each time it runs).
  explicit ScriptEngine(std::size_t cachedStatements = kCachedStatements);
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Runs the statement; true when the number of LastResult is not 0.
  bool EvaluateBool(const Str255& text);
  // Runs the statement; the text of LastResult.
  Str255 EvaluateText(const Str255& text);
  // Runs the statement for its effects only, leaving its value in
  // LastResult.
  void Run(const Str255& text);

  // Appends a function (name cut to 64 bytes) to the function table.
  void RegisterFunction(std::string_view name, ScriptRoutine routine);
  // The routine of the first function named exactly name, or null.
  ScriptRoutine FindFunction(std::string_view name) const;
  // Installs a host function under the name (cut to 64 bytes), replacing
  // the one of that name; an empty one removes it. The functions of the
  // language come first in every call, so a host function cannot hide one.
  void SetHostFunction(std::string_view name, HostFunction function);
  // True when a host function has the name: a call with four arguments to
  // any other name fails as a syntax error does.
  bool HasHostFunction(std::string_view name) const;
  // A call as the parser makes it, of the function named name whose routine
  // in the language was looked up (null: there is none), with count places
  // written: the routine, the places it was not given referring to
  // LastResult; else the host function of the name, given the written
  // places only; else nothing runs. Four places reach only a host function.
  // The value of an unknown function is the empty text.
  ScriptValue CallRoutine(ScriptRoutine routine, std::string_view name, ScriptValue* const* args,
                          std::int16_t count);

  // The value of the variable with that name, created with the number 0 if
  // there is none. Names are compared on their first 64 bytes, the part
  // that is stored, so a longer name finds the variable it created.
  ScriptValue& FindVariable(std::string_view name);
  // True when a variable with that name (compared as in FindVariable)
  // exists; creates nothing. For tools and tests that inspect the table.
  bool HasVariable(std::string_view name) const;
  // The variable table, in creation order, for tools and tests.
  const VariableTable& Variables() const { return variables_; }

  // The value of the last statement that set one.
  ScriptValue& LastResult() { return lastResult_; }
  // The scanner that feeds this engine's parser.
  ScriptScanner& Scanner() { return scanner_; }
  // Runs a compiled statement.
  void RunCompiled(const ProgramView& program);

 private:
  struct Function {
    ScriptName name;
    ScriptRoutine routine;
  };
  struct Host {
    ScriptName name;
    HostFunction function;
  };

  // The host function of that name, or none.
  const Host* FindHost(std::string_view name) const;

  // The program of the statement: the kept one, or one filled in now from
  // its tokens and their shape (and kept when the text comes again).
  ProgramView ProgramOf(const Str255& text);
  // The shape of the tokens: kept, or parsed now and kept.
  ProgramView ShapeOf(StatementTokens& tokens);

  ScriptScanner scanner_;
  VariableTable variables_;
  std::vector<Function> functions_;  // in registration order
  std::vector<Host> hosts_;          // one per name
  ScriptValue lastResult_;
  StatementTokens tokens_;          // of the statement scanned last
  StatementProgram shape_;          // the shape parsed last
  StatementProgram statement_;      // the program filled in last
  StatementCache texts_;            // programs by statement text
  StatementCache shapes_;           // shapes by token codes
  std::vector<ScriptValue> stack_;  // the values of the program being run
};

// The program's one engine, made on first use.
ScriptEngine& GlobalScriptEngine();
// Replaces the program's engine by a fresh one, for tests that need the
// entry points of script/script.h on a clean state, and for benchmarks and
// fuzz targets that compare it with one keeping no statements (0).
void ResetScriptEngine(std::size_t cachedStatements = kCachedStatements);
// Makes the engine given the program's one and returns the one it replaces:
// for work whose statements must not touch the game's variables.
std::unique_ptr<ScriptEngine> SwapScriptEngine(std::unique_ptr<ScriptEngine> engine);
