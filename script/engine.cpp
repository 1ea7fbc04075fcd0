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

const ScriptEngine::Function* ScriptEngine::FindFunction(std::string_view name) const {
  for (const Function& f : functions_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

void ScriptEngine::CallFunction(std::string_view name, ScriptValue& result, ScriptValue& firstArg,
                                ScriptValue& secondArg, ScriptValue& thirdArg,
                                std::int16_t argCount) {
  if (const Function* f = FindFunction(name)) f->routine(result, firstArg, secondArg, thirdArg, argCount);
}

const ScriptEngine::Host* ScriptEngine::FindHost(std::string_view name) const {
  ScriptName stored(name);
  for (const Host& host : hosts_) {
    if (host.name == stored) return &host;
  }
  return nullptr;
}

void ScriptEngine::SetHostFunction(std::string_view name, HostFunction function) {
  ScriptName stored(name);
  std::erase_if(hosts_, [&stored](const Host& host) { return host.name == stored; });
  if (function) hosts_.push_back({stored, std::move(function)});
}

bool ScriptEngine::HasHostFunction(std::string_view name) const { return FindHost(name) != nullptr; }

ScriptValue ScriptEngine::Call(std::string_view name, std::initializer_list<ScriptValue*> args) {
  ScriptValue result = MakeText("");
  const Host* host = FindFunction(name) ? nullptr : FindHost(name);
  if (host) {
    // A copy: the function may replace itself while it runs.
    HostFunction function = host->function;
    function(result, ScriptArgs(args.begin(), args.size()));
    return result;
  }
  if (args.size() > 3) return result;
  ScriptValue* places[3] = {&lastResult_, &lastResult_, &lastResult_};
  std::int16_t count = 0;
  for (ScriptValue* arg : args) places[count++] = arg;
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
