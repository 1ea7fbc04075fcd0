// The ScriptEngine: the variable table, the function table and LastResult,
// and the evaluation of one statement through the scanner and the parser.
// The program has one engine (GlobalScriptEngine); tests make their own.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "common/shortstring.h"
#include "script/scanner.h"
#include "script/value.h"
#include "script/variables.h"

// A callable function: fills result (kind and the matching field) from the
// three argument places, of which the call wrote argCount (0 to 3); the
// others refer to LastResult. It must not start another evaluation.
using ScriptRoutine = void (*)(ScriptValue& result, ScriptValue& firstArg, ScriptValue& secondArg,
                               ScriptValue& thirdArg, std::int16_t argCount);

// The argument places a call wrote, in order: 0 to 4 of them.
using ScriptArgs = std::span<ScriptValue* const>;
// A function of the program that hosts the language (the engine's world):
// fills result from the arguments the call wrote. Only a host function can
// be called with four arguments. It must not start another evaluation.
using HostFunction = std::function<void(ScriptValue& result, ScriptArgs args)>;

class ScriptEngine {
 public:
  // Empty variable table, the built-in functions registered, LastResult the
  // number 0.
  ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Runs the statement; true when the number of LastResult is not 0.
  bool EvaluateBool(const Str255& text);
  // Runs the statement; the text of LastResult.
  Str255 EvaluateText(const Str255& text);

  // Appends a function (name cut to 64 bytes) to the function table.
  void RegisterFunction(std::string_view name, ScriptRoutine routine);
  // Runs the first function named exactly name; without one nothing runs
  // and result stays as it was.
  void CallFunction(std::string_view name, ScriptValue& result, ScriptValue& firstArg,
                    ScriptValue& secondArg, ScriptValue& thirdArg, std::int16_t argCount);
  // Installs a host function under the name (cut to 64 bytes), replacing
  // the one of that name; an empty one removes it. The functions of the
  // language come first in every call, so a host function cannot hide one.
  void SetHostFunction(std::string_view name, HostFunction function);
  // True when a host function has the name; the parser refuses a call with
  // four arguments to any other name as a syntax error.
  bool HasHostFunction(std::string_view name) const;
  // A call as the parser makes it: the written argument places in order,
  // the rest referring to LastResult (a host function sees only the
  // written ones). The value of an unknown function is the empty text.
  ScriptValue Call(std::string_view name, std::initializer_list<ScriptValue*> args);

  // The value of the variable with that name, created with the number 0 if
  // there is none. Names are compared on their first 64 bytes, the part
  // that is stored, so a longer name finds the variable it created.
  ScriptValue& FindVariable(std::string_view name);
  // True when a variable with that name (compared as in FindVariable)
  // exists; creates nothing. For tools and tests that inspect the table.
  bool HasVariable(std::string_view name) const;

  // The value of the last statement that set one.
  ScriptValue& LastResult() { return lastResult_; }
  // The scanner that feeds this engine's parser.
  ScriptScanner& Scanner() { return scanner_; }
  // A place for one value of the statement being parsed (a token's value
  // or a rule's result), valid until the next statement starts. The parse
  // stack holds these places, so each value is written only once.
  ScriptValue* NewParseValue();

 private:
  struct Function {
    ScriptName name;
    ScriptRoutine routine;
  };
  struct Host {
    ScriptName name;
    HostFunction function;
  };

  void Run(const Str255& text);
  // The first function of the language named exactly name, or none.
  const Function* FindFunction(std::string_view name) const;
  // The host function of that name, or none.
  const Host* FindHost(std::string_view name) const;

  ScriptScanner scanner_;
  VariableTable variables_;
  std::vector<Function> functions_;  // in registration order
  std::vector<Host> hosts_;          // one per name
  ScriptValue lastResult_;
  std::deque<ScriptValue> parseValues_;  // reused by every statement
  std::size_t parseValuesUsed_ = 0;
};

// The program's one engine, made on first use.
ScriptEngine& GlobalScriptEngine();
// Replaces the program's engine by a fresh one, for tests that need the
// entry points of script/script.h on a clean state.
void ResetScriptEngine();
