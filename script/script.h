// The script language as the rest of the system uses it: run one statement
// on the program's one ScriptEngine and read its value as a truth or a text.
// The engine's tables and LastResult live as long as the program.
#pragma once

#include "common/shortstring.h"
#include "script/numtext.h"
#include "script/value.h"

// Runs the statement (an expression, an assignment such as x = 5, or empty)
// and returns true when the number of LastResult is not 0. Used by the
// definition-file walk for its conditions.
bool EvaluateBool(const Str255& text);

// Runs the statement and returns the text of LastResult: a syntax error
// gives the empty text, an empty statement the previous result again. Used
// by the definition-file walk, actor movement and calc.
Str255 EvaluateText(const Str255& text);

// Runs the statement for its effects alone, leaving its value in
// LastResult without writing it as text: for "_expr" lines, whose value
// nobody reads.
void RunStatement(const Str255& text);

// Installs the routine that the scanner's fatal stop (an over-long token or
// a full input buffer) calls before it prints its "LexLib: " line and exits
// with status 1. The engine puts the window, keyboard and timer back there;
// calc writes out its answers so far. Null removes the hook.
void SetScriptStopHook(void (*hook)());
