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
class ScriptScanner;

using BinaryOperation = ScriptValue (*)(const ScriptValue& a, const ScriptValue& b);
using UnaryOperation = ScriptValue (*)(const ScriptValue& v);

// What one instruction does.
enum class StepKind : std::uint8_t {
  kNumber,    // pushes the number
  kText,      // pushes the text
  kVariable,  // pushes a copy of the variable (found or created)
  kBinary,    // replaces the two top values by the operation's result
  kUnary,     // replaces the top value by the operation's result
  kHostOnly,  // a call of four arguments: unless a host function has the name, a syntax error
              // recovered from (LastResult the empty text)
  // The same in a statement whose parse was abandoned: LastResult as it was.
  kHostOnlyAbandons,
  kReference,  // finds or creates a variable passed by reference to the call that follows
  kCall,       // replaces the values of its arguments by the call's result
  kSetResult,  // pops the statement's value into LastResult
  kAssign,     // pops the value into the variable (found or created) and into LastResult
  kSetEmpty,   // a statement recovered from a syntax error: drops all, LastResult the empty text
};

// One instruction. Names and texts lie in the program's bytes. A variable's
// place and a function's routine are remembered once found: variables and
// functions are never removed, and a function registered later never comes
// before one found. In a statement's shape (see StatementProgram) offset
// is the number of the token that gives the name, text or number.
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

// A name or text of a token: where it lies in the statement's bytes.
struct TokenText {
  std::uint32_t offset;
  std::uint8_t length;
};

// Every token of one statement, read to the end of input before the parse:
// scanning has no effect but its stop (ScriptStop), which only the first
// token of a statement can reach, so reading ahead changes nothing. The token codes
// alone decide the parse; the values only fill in the program.
class StatementTokens {
 public:
  // Reads the scanner's tokens up to and including the end of input.
  void Scan(ScriptScanner& scanner);
  // The next token's code for the parser, and its number in index.
  int Next(int& index);
  // The codes as bytes, two a token: the key of the statement's shape.
  std::string_view Shape() const;

  // A NUMBER's value; a NAME's or STRING's text.
  double Number(std::size_t token) const { return values_[token].number; }
  TokenText Text(std::size_t token) const { return values_[token].text; }
  std::string_view Bytes() const { return bytes_; }

 private:
  struct Value {
    double number;
    TokenText text;
  };

  std::vector<std::int16_t> codes_;
  std::vector<Value> values_;
  std::string bytes_;
  std::size_t next_ = 0;
};

// One argument of a call as the grammar sees it: a NAME on its own passed
// by reference (the token's number), or an expr whose value is already on
// the stack.
struct CallArgument {
  bool byReference;
  int name;
};

// A program: written by the parser as the statement's shape, whose steps
// name tokens instead of holding their values (the grammar's actions call
// the operations below with token numbers), or filled in from a shape and
// the tokens of one statement.
class StatementProgram {
 public:
  // Forgets every instruction and byte.
  void Clear();

  // expr : NUMBER, STRING and NAME.
  void Number(int token);
  void Text(int token);
  void Variable(int token);
  // expr : expr op expr, and the prefix operations.
  void Binary(BinaryOperation operation);
  void Unary(UnaryOperation operation);
  // call : NAME "(" arguments ")", at most four (four only to a host
  // function: the check comes before the arguments passed by reference).
  void Call(int name, std::initializer_list<CallArgument> arguments);
  // input : input expr newline, input NAME "=" expr newline, error newline.
  void SetResult();
  void Assign(int name);
  void SetEmpty();
  // The parse was abandoned, as that of every statement without its
  // end-of-line marker is (no syntax error is recovered from without it):
  // a four-argument call that fails as a syntax error abandons it too,
  // leaving LastResult as it was, where with the marker it recovers.
  void Abandoned();

  // Makes this the program of the statement: the shape's steps with the
  // values of the tokens, and the tokens' bytes.
  void Fill(const ProgramView& shape, const StatementTokens& tokens);

  // The program as it stands.
  ProgramView View();

 private:
  ProgramStep& Add(StepKind kind, int depthChange);
  ProgramStep& AddNamed(StepKind kind, int depthChange, int token);

  std::vector<ProgramStep> steps_;
  std::string bytes_;
  int depth_ = 0;  // the values on the stack after the steps so far
  int mostDepth_ = 0;
};

// Runs the program on the engine with a stack of at least view.depth values.
void RunProgram(const ProgramView& view, ScriptEngine& engine, ScriptValue* stack);
