// The statement parser generated from grammar.y.
#pragma once

class ScriptEngine;
class StatementTokens;
class StatementProgram;

// Parses one statement's tokens into the program (cleared first), which
// then holds the actions of every rule recognised, in order, as the shape
// of every statement with these token codes. Returns 0 when the statement
// was accepted and 1 when it was abandoned.
int CompileStatement(StatementTokens& tokens, StatementProgram& program);

// Parses and runs one statement from the engine's scanner, leaving its
// value in LastResult, without keeping it. Returns 0 when the statement was
// accepted and 1 when it was abandoned (LastResult then unchanged).
int ParseStatement(ScriptEngine& engine);
