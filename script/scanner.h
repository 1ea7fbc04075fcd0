// The script scanner: turns the text of one statement into tokens for the
// parser. Longest match over fifteen token rules, with the characters read
// beyond a token pushed back onto a 2048-byte input stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/shortstring.h"
#include "script/value.h"

// Token codes: 0 is the end of input, 1 to 255 the token of that single
// byte, and the named tokens below (269 to 271 are never produced). The
// grammar declares the same codes for its tokens and checks at compile
// time that each of these matches.
enum ScriptToken : std::int16_t {
  NUMBER = 257,     // a number literal
  NAME = 258,       // a name
  STRING = 259,     // a string literal
  LOGAND = 260,     // "&&"
  LOGOR = 261,      // "||"
  LOGXOR = 262,     // "^^"
  EQ = 263,         // "=="
  NE = 264,         // "!="
  GE = 265,         // ">="
  LE = 266,         // "<="
  GT = 267,         // ">"
  LT = 268,         // "<"
  BADNUMBER = 272,  // a number literal that does not convert
};

constexpr std::size_t kInputBufferSize = 2048;
constexpr std::size_t kMostTokenText = 255;

class ScriptScanner {
 public:
  // Pushes the statement followed by a newline (cut to 255 bytes together,
  // so a 255-byte text gets none) so that its first byte is read first.
  // Called once per evaluation, before the parser starts. A statement that
  // does not fit the room left stops the scanner (see ScriptStop).
  void PushStatement(const Str255& text);

  // Recognises the next token and returns its code; for NUMBER, NAME and
  // STRING it first stores the token's value (see TokenValue). At the end
  // of input (or a NUL byte) it empties the input buffer and returns 0.
  // A token that would outgrow 255 bytes stops the scanner (see ScriptStop
  // in script/script.h).
  std::int16_t ScanToken();

  // The value of the last NUMBER (a number), NAME or STRING (a text of at
  // most 128 bytes); kept until the next such token.
  const ScriptValue& TokenValue() const { return value_; }

  // Throws away whatever is left of the input, as at the end of input.
  void Reset();

 private:
  // Empties the input and throws ScriptStop with the reason.
  [[noreturn]] void Stop(const char* reason);
  int LongestMatch(std::size_t& length);
  std::int16_t RunAction(int rule, std::string_view token);

  // The input stack grows downwards: the byte read next is buffer_[top_],
  // and the statement pushed last lies in order from there, so a token's
  // bytes stand together in reading order. One NUL after the end is what
  // an empty stack reads.
  char buffer_[kInputBufferSize + 1] = {};
  std::size_t top_ = kInputBufferSize;
  ScriptValue value_;
};
