// The statement parser generated from grammar.y.
#pragma once

class ScriptEngine;

// Parses and evaluates one statement from the engine's scanner, leaving its
// value in LastResult. Returns 0 when the statement was accepted and 1 when
// it was abandoned (LastResult then unchanged). Called once per evaluation,
// right after PushStatement.
int ParseStatement(ScriptEngine& engine);
