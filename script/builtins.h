// The nine built-in functions of the script language.
#pragma once

class ScriptEngine;

// Registers "Exp", "Sqr", "Sqrt", "Round", "Trunc", "Frac", "ToStr",
// "ToIntStr" and "Copy", in that order. Called by the engine's constructor.
void RegisterBuiltins(ScriptEngine& engine);
