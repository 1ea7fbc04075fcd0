// The ScriptEngine: the variable table, the function table and LastResult,
// and the evaluation of one statement: its compiled program is run, taken
// from the cache of statements already compiled or made by the scanner and
// the parser. The program has one engine (GlobalScriptEngine); tests make
// their own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "common/shortstring.h"
#include "script/program.h"
#include "script/scanner.h"
#include "script/statementcache.h"
#include "script/value.h"
#include "script/variables.h"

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
  // Runs the first function named exactly name; without one nothing runs
  // and result stays as it was.
  void CallFunction(std::string_view name, ScriptValue& result, ScriptValue& firstArg,
                    ScriptValue& secondArg, ScriptValue& thirdArg, std::int16_t argCount);
  // The routine of the first function named exactly name, or null.
  ScriptRoutine FindFunction(std::string_view name) const;
  // A call as the parser makes it: the written argument places in order,
  // the rest referring to LastResult. The value of an unknown function is
  // the empty text.
  ScriptValue Call(std::string_view name, std::initializer_list<ScriptValue*> args);
  // The same call of a routine already found (null: nothing runs), with
  // count places written.
  ScriptValue CallRoutine(ScriptRoutine routine, ScriptValue* const* args, std::int16_t count);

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

  // The program of the statement: the kept one, or one filled in now from
  // its tokens and their shape (and kept when the text comes again).
  ProgramView ProgramOf(const Str255& text);
  // The shape of the tokens: kept, or parsed now and kept.
  ProgramView ShapeOf(StatementTokens& tokens);

  ScriptScanner scanner_;
  VariableTable variables_;
  std::vector<Function> functions_;  // in registration order
  ScriptValue lastResult_;
  StatementTokens tokens_;           // of the statement scanned last
  StatementProgram shape_;           // the shape parsed last
  StatementProgram statement_;       // the program filled in last
  StatementCache texts_;             // programs by statement text
  StatementCache shapes_;            // shapes by token codes
  std::vector<ScriptValue> stack_;   // the values of the program being run
};

// The program's one engine, made on first use.
ScriptEngine& GlobalScriptEngine();
// Replaces the program's engine by a fresh one, for tests that need the
// entry points of script/script.h on a clean state, and for benchmarks and
// fuzz targets that compare it with one keeping no statements (0).
void ResetScriptEngine(std::size_t cachedStatements = kCachedStatements);
