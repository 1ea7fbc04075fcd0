// The ScriptEngine: tables, LastResult and the three steps of every
// evaluation (push the text, parse it, read LastResult).
#include "script/engine.h"

#include <memory>

#include "script/builtins.h"
#include "script/parser.h"
#include "script/script.h"

ScriptEngine::ScriptEngine() { RegisterBuiltins(*this); }

// A statement that ends before its text is used up (an empty statement
// followed by a newline and more text) leaves the rest unread; it is
// dropped so that the next statement starts on an empty scanner.
void ScriptEngine::Run(const Str255& text) {
  parseValuesUsed_ = 0;
  scanner_.PushStatement(text);
  ParseStatement(*this);
  scanner_.Reset();
}

ScriptValue* ScriptEngine::NewParseValue() {
  if (parseValuesUsed_ == parseValues_.size()) parseValues_.emplace_back();
  return &parseValues_[parseValuesUsed_++];
}

bool ScriptEngine::EvaluateBool(const Str255& text) {
  Run(text);
  return ToNumber(lastResult_) != 0;
}

Str255 ScriptEngine::EvaluateText(const Str255& text) {
  Run(text);
  return ToText(lastResult_);
}

void ScriptEngine::RegisterFunction(std::string_view name, ScriptRoutine routine) {
  functions_.push_back({ScriptName(name), routine});
}

void ScriptEngine::CallFunction(std::string_view name, ScriptValue& result, ScriptValue& firstArg,
                                ScriptValue& secondArg, ScriptValue& thirdArg,
                                std::int16_t argCount) {
  for (const Function& f : functions_) {
    if (f.name == name) {
      f.routine(result, firstArg, secondArg, thirdArg, argCount);
      return;
    }
  }
}

ScriptValue ScriptEngine::Call(std::string_view name, std::initializer_list<ScriptValue*> args) {
  ScriptValue* places[3] = {&lastResult_, &lastResult_, &lastResult_};
  std::int16_t count = 0;
  for (ScriptValue* arg : args) places[count++] = arg;
  ScriptValue result = MakeText("");
  CallFunction(name, result, *places[0], *places[1], *places[2], count);
  return result;
}

ScriptValue& ScriptEngine::FindVariable(std::string_view name) { return variables_.Find(name); }

bool ScriptEngine::HasVariable(std::string_view name) const { return variables_.Has(name); }

namespace {

std::unique_ptr<ScriptEngine>& Instance() {
  static std::unique_ptr<ScriptEngine> engine = std::make_unique<ScriptEngine>();
  return engine;
}

}  // namespace

ScriptEngine& GlobalScriptEngine() { return *Instance(); }

void ResetScriptEngine() { Instance() = std::make_unique<ScriptEngine>(); }

bool EvaluateBool(const Str255& text) { return GlobalScriptEngine().EvaluateBool(text); }

Str255 EvaluateText(const Str255& text) { return GlobalScriptEngine().EvaluateText(text); }
