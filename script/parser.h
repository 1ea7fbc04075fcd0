// The statement parser generated from grammar.y.
#pragma once

class ScriptEngine;
class ScriptScanner;
class StatementProgram;

// Parses one statement from the scanner into the program (cleared first),
// which then holds the actions of every rule recognised, in order. Returns
// 0 when the statement was accepted and 1 when it was abandoned. Called by
// the engine right after PushStatement.
int CompileStatement(ScriptScanner& scanner, StatementProgram& program);

// Parses and runs one statement from the engine's scanner, leaving its
// value in LastResult, without keeping it. Returns 0 when the statement was
// accepted and 1 when it was abandoned (LastResult then unchanged).
int ParseStatement(ScriptEngine& engine);
