// The ScriptEngine: tables, LastResult and the steps of every evaluation:
// find the statement's program (kept for its text, or filled in from its
// tokens and the program of their shape), run it, read LastResult.
#include "script/engine.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "script/builtins.h"
#include "script/parser.h"
#include "script/script.h"

ScriptEngine::ScriptEngine(std::size_t cachedStatements)
    : texts_(cachedStatements, kCachedBytes), shapes_(cachedStatements, kCachedBytes) {
  RegisterBuiltins(*this);
}

// The statement's tokens are scanned to the end of its text, which leaves
// the scanner empty. What reaches a cache has been scanned whole: a token
// that stops the scanner throws out of the scan before, and the scanner
// is then empty too.
ProgramView ScriptEngine::ProgramOf(const Str255& text) {
  std::size_t hash = StatementCache::HashOf(text.view());
  ProgramView program;
  if (texts_.Find(text.view(), hash, program)) return program;
  scanner_.PushStatement(text);
  tokens_.Scan(scanner_);
  statement_.Fill(ShapeOf(tokens_), tokens_);
  if (!texts_.Admit(hash)) return statement_.View();
  return texts_.Add(text.view(), hash, statement_.View());
}

// The program that the parser writes for tokens of this shape: kept, or
// written now.
ProgramView ScriptEngine::ShapeOf(StatementTokens& tokens) {
  std::size_t hash = StatementCache::HashOf(tokens.Shape());
  ProgramView shape;
  if (shapes_.Find(tokens.Shape(), hash, shape)) return shape;
  CompileStatement(tokens, shape_);
  return shapes_.Keeps() ? shapes_.Add(tokens.Shape(), hash, shape_.View()) : shape_.View();
}

void ScriptEngine::RunCompiled(const ProgramView& program) {
  if (stack_.size() < program.depth) stack_.resize(program.depth);
  RunProgram(program, *this, stack_.data());
}

void ScriptEngine::Run(const Str255& text) { RunCompiled(ProgramOf(text)); }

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

ScriptRoutine ScriptEngine::FindFunction(std::string_view name) const {
  for (const Function& f : functions_) {
    if (f.name == name) return f.routine;
  }
  return nullptr;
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

bool ScriptEngine::HasHostFunction(std::string_view name) const {
  return FindHost(name) != nullptr;
}

ScriptValue ScriptEngine::CallRoutine(ScriptRoutine routine, std::string_view name,
                                      ScriptValue* const* args, std::int16_t count) {
  ScriptValue result = MakeText("");
  if (routine == nullptr) {
    if (const Host* host = FindHost(name)) {
      // A copy: the function may replace itself while it runs.
      HostFunction function = host->function;
      function(result, ScriptArgs(args, static_cast<std::size_t>(count)));
    }
    return result;
  }
  if (count > kLanguageArguments) return result;
  ScriptValue* places[kLanguageArguments] = {&lastResult_, &lastResult_, &lastResult_};
  std::copy(args, args + count, places);
  routine(result, *places[0], *places[1], *places[2], count);
  return result;
}

ScriptValue& ScriptEngine::FindVariable(std::string_view name) { return variables_.Find(name); }

bool ScriptEngine::HasVariable(std::string_view name) const { return variables_.Has(name); }

int ParseStatement(ScriptEngine& engine) {
  StatementTokens tokens;
  tokens.Scan(engine.Scanner());
  StatementProgram shape, program;
  int status = CompileStatement(tokens, shape);
  program.Fill(shape.View(), tokens);
  engine.RunCompiled(program.View());
  return status;
}

namespace {

std::unique_ptr<ScriptEngine>& Instance() {
  static std::unique_ptr<ScriptEngine> engine = std::make_unique<ScriptEngine>();
  return engine;
}

}  // namespace

ScriptEngine& GlobalScriptEngine() { return *Instance(); }

void ResetScriptEngine(std::size_t cachedStatements) {
  Instance() = std::make_unique<ScriptEngine>(cachedStatements);
}

std::unique_ptr<ScriptEngine> SwapScriptEngine(std::unique_ptr<ScriptEngine> engine) {
  Instance().swap(engine);
  return engine;
}

bool EvaluateBool(const Str255& text) { return GlobalScriptEngine().EvaluateBool(text); }

Str255 EvaluateText(const Str255& text) { return GlobalScriptEngine().EvaluateText(text); }

void RunStatement(const Str255& text) { GlobalScriptEngine().Run(text); }
