// The compiled form of one statement: the grammar's actions, in the order
// in which the parser runs them, written down as instructions for a small
// stack machine. Running them does exactly what evaluating during the
// parse does: the same values, the same variables found or created at the
// same moments, the same calls in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "script/value.h"

class ScriptEngine;

using BinaryOperation = ScriptValue (*)(const ScriptValue& a, const ScriptValue& b);
using UnaryOperation = ScriptValue (*)(const ScriptValue& v);

// What one instruction does.
enum class StepKind : std::uint8_t {
  kNumber,     // pushes the number
  kText,       // pushes the text
  kVariable,   // pushes a copy of the variable (found or created)
  kBinary,     // replaces the two top values by the operation's result
  kUnary,      // replaces the top value by the operation's result
  kReference,  // finds or creates a variable passed by reference to the call that follows
  kCall,       // replaces the values of its arguments by the call's result
  kSetResult,  // pops the statement's value into LastResult
  kAssign,     // pops the value into the variable (found or created) and into LastResult
  kSetEmpty,   // a statement recovered from a syntax error: drops all, LastResult the empty text
};

// One instruction. Names and texts lie in the program's bytes. A variable's
// place and a function's routine are remembered once found: variables and
// functions are never removed, and a function registered later never comes
// before one found.
struct ProgramStep {
  StepKind kind;
  std::uint8_t place = 0;       // kReference: the argument place; kCall: the number of arguments
  std::uint8_t references = 0;  // kCall: bit i set when argument i is passed by reference
  std::uint8_t length = 0;      // the length of the name or text
  std::uint32_t offset = 0;     // where the name or text starts in the bytes
  union {
    double number;           // kNumber
    ScriptValue* variable;   // kVariable, kReference, kAssign: null until found
    BinaryOperation binary;  // kBinary
    UnaryOperation unary;    // kUnary
    ScriptRoutine routine;   // kCall: null until found
  };
};

// A program as it is run: its instructions, its bytes and the most values
// it ever holds on the stack.
struct ProgramView {
  ProgramStep* steps;
  std::size_t count;
  const char* bytes;
  std::size_t byteCount;
  std::size_t depth;
};

// A name or text of a token, kept in the program's bytes while the parser
// holds the token; the number of a NUMBER token.
struct TokenText {
  std::uint32_t offset;
  std::uint8_t length;
};
struct ParsedToken {
  double number;
  TokenText text;
};

// One argument of a call as the grammar sees it: a NAME on its own passed
// by reference, or an expr whose value is already on the stack.
struct CallArgument {
  bool byReference;
  TokenText name;
};

// The program that the parser writes; the grammar's actions call the
// operations below. Cleared and reused for every statement compiled.
class StatementProgram {
 public:
  // Forgets every instruction and byte.
  void Clear();
  // Keeps a token's text in the bytes.
  TokenText Keep(std::string_view text);

  // expr : NUMBER, STRING and NAME.
  void Number(double number);
  void Text(TokenText text);
  void Variable(TokenText name);
  // expr : expr op expr, and the prefix operations.
  void Binary(BinaryOperation operation);
  void Unary(UnaryOperation operation);
  // call : NAME "(" arguments ")", at most three.
  void Call(TokenText name, std::initializer_list<CallArgument> arguments);
  // input : input expr newline, input NAME "=" expr newline, error newline.
  void SetResult();
  void Assign(TokenText name);
  void SetEmpty();

  // The program as it stands.
  ProgramView View();

 private:
  ProgramStep& Add(StepKind kind, int depthChange);

  std::vector<ProgramStep> steps_;
  std::string bytes_;
  std::size_t depth_ = 0;
  std::size_t mostDepth_ = 0;
};

// Runs the program on the engine with a stack of at least view.depth values.
void RunProgram(const ProgramView& view, ScriptEngine& engine, ScriptValue* stack);
