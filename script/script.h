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

// What a statement throws when it stops the scanner: a token that would
// outgrow 255 bytes, or a statement that does not fit the input buffer. The
// scanner is empty and reset by then, so the next statement runs as any
// other. Not a std::exception, so that no report of a library's errors
// takes it for one: a program ends on it with EndOnScriptStop, after
// putting back what it changed in the machine.
struct ScriptStop {
  const char* reason;  // "yytext overflow" or "input buffer overflow"
};

// The end of a program that a statement stopped, as the language has always
// ended it: what the program wrote on standard output so far, then the line
// "LexLib: REASON" there, flushed. Returns the exit status, 1.
int EndOnScriptStop(const ScriptStop& stop);
