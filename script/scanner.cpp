// The script scanner: a hand-written automaton over the fifteen token
// rules, longest match first and the lower rule number on a tie, and the
// stop when a token or the input stack outgrows its limit.
#include "script/scanner.h"

#include <algorithm>
#include <cstdio>

#include "script/numtext.h"
#include "script/script.h"

namespace {

// Where the automaton stands after the bytes read so far of one token. The
// comment gives the rule that matches the text read so far, if any.
enum class State : std::uint8_t {
  kStart,
  kDigits,     // rule 1
  kPoint,      // digits and "."
  kFraction,   // rule 1
  kExpMark,    // digits and "E"
  kExpSign,    // digits, "E" and a sign
  kExpDigits,  // rule 1
  kName,       // rule 2
  kQuote,      // rule 14: a lone double quote
  kInString,   // inside a string literal
  kStringEnd,  // rule 3: the closing quote, unless another one follows
  kAmp,        // rule 14; "&&" may follow
  kBar,        // rule 14
  kCaret,      // rule 14
  kEqual,      // rule 14
  kBang,       // rule 14
  kGreater,    // rule 11
  kLess,       // rule 12
  kLogAnd,     // rule 4
  kLogOr,      // rule 5
  kLogXor,     // rule 6
  kEq,         // rule 7
  kNe,         // rule 8
  kGe,         // rule 9
  kLe,         // rule 10
  kSpace,      // rule 13
  kSingle,     // rule 14
  kNewline,    // rule 15
  kDead,       // no rule can match
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsExpMark(char c) { return c == 'E' || c == 'e'; }

// The state for the first byte of a token.
constexpr State FirstByte(char c) {
  if (IsDigit(c)) return State::kDigits;
  if (IsLetter(c)) return State::kName;
  switch (c) {
    case '\0': return State::kDead;
    case '"': return State::kQuote;
    case '&': return State::kAmp;
    case '|': return State::kBar;
    case '^': return State::kCaret;
    case '=': return State::kEqual;
    case '!': return State::kBang;
    case '>': return State::kGreater;
    case '<': return State::kLess;
    case ' ': return State::kSpace;
    case '\n': return State::kNewline;
    default: return State::kSingle;
  }
}

// Rule 1: digits ["." digits] [("E"|"e") ["+"|"-"] digits].
constexpr State NumberByte(State s, char c) {
  if (IsDigit(c)) {
    if (s == State::kPoint) return State::kFraction;
    if (s == State::kExpMark || s == State::kExpSign) return State::kExpDigits;
    return s;
  }
  if (s == State::kDigits && c == '.') return State::kPoint;
  if ((s == State::kDigits || s == State::kFraction) && IsExpMark(c)) return State::kExpMark;
  if (s == State::kExpMark && (c == '+' || c == '-')) return State::kExpSign;
  return State::kDead;
}

// Rule 3: a double quote, bytes other than the double quote and NUL or
// pairs of double quotes, a closing double quote.
constexpr State StringByte(State s, char c) {
  if (c == '"') return s == State::kStringEnd ? State::kInString : State::kStringEnd;
  if (s == State::kStringEnd || c == '\0') return State::kDead;
  return State::kInString;
}

// The second byte of the two-byte operators.
constexpr State OperatorByte(State s, char c) {
  switch (s) {
    case State::kAmp: return c == '&' ? State::kLogAnd : State::kDead;
    case State::kBar: return c == '|' ? State::kLogOr : State::kDead;
    case State::kCaret: return c == '^' ? State::kLogXor : State::kDead;
    case State::kEqual: return c == '=' ? State::kEq : State::kDead;
    case State::kBang: return c == '=' ? State::kNe : State::kDead;
    case State::kGreater: return c == '=' ? State::kGe : State::kDead;
    case State::kLess: return c == '=' ? State::kLe : State::kDead;
    default: return State::kDead;
  }
}

// The state after one more byte.
constexpr State Next(State s, char c) {
  switch (s) {
    case State::kStart: return FirstByte(c);
    case State::kDigits:
    case State::kPoint:
    case State::kFraction:
    case State::kExpMark:
    case State::kExpSign:
    case State::kExpDigits: return NumberByte(s, c);
    case State::kName: return IsLetter(c) || IsDigit(c) ? State::kName : State::kDead;
    case State::kQuote:
    case State::kInString:
    case State::kStringEnd: return StringByte(s, c);
    default: return OperatorByte(s, c);
  }
}

// The rule that matches the text that led to s (the smallest number when
// several do), or 0 for none.
constexpr int AcceptedRule(State s) {
  switch (s) {
    case State::kDigits:
    case State::kFraction:
    case State::kExpDigits: return 1;
    case State::kName: return 2;
    case State::kStringEnd: return 3;
    case State::kLogAnd: return 4;
    case State::kLogOr: return 5;
    case State::kLogXor: return 6;
    case State::kEq: return 7;
    case State::kNe: return 8;
    case State::kGe: return 9;
    case State::kLe: return 10;
    case State::kGreater: return 11;
    case State::kLess: return 12;
    case State::kSpace: return 13;
    case State::kQuote:
    case State::kAmp:
    case State::kBar:
    case State::kCaret:
    case State::kEqual:
    case State::kBang:
    case State::kSingle: return 14;
    case State::kNewline: return 15;
    default: return 0;
  }
}

// True when some byte could still lead s on to a longer token.
constexpr bool CanGoOn(State s) {
  switch (s) {
    case State::kLogAnd:
    case State::kLogOr:
    case State::kLogXor:
    case State::kEq:
    case State::kNe:
    case State::kGe:
    case State::kLe:
    case State::kSpace:
    case State::kSingle:
    case State::kNewline:
    case State::kDead: return false;
    default: return true;
  }
}

constexpr int kStateCount = static_cast<int>(State::kDead) + 1;
constexpr int kByteValues = 256;

// Next, AcceptedRule and CanGoOn for every state, worked out once: the
// scanner looks them up for each byte it reads.
struct Automaton {
  State next[kStateCount][kByteValues];
  std::uint8_t rule[kStateCount];
  bool goesOn[kStateCount];

  constexpr Automaton() : next(), rule(), goesOn() {
    for (int s = 0; s < kStateCount; ++s) {
      State state = static_cast<State>(s);
      for (int b = 0; b < kByteValues; ++b) next[s][b] = Next(state, static_cast<char>(b));
      rule[s] = static_cast<std::uint8_t>(AcceptedRule(state));
      goesOn[s] = CanGoOn(state);
    }
  }
};

constexpr Automaton kAutomaton;

constexpr int kSkippedRule = 13;

// The text between the outer quotes with every pair of quotes made one.
ScriptText Unquote(std::string_view literal) {
  ScriptText text;
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    if (literal[i] == '"') ++i;
    text.push_back(literal[i]);
  }
  return text;
}

}  // namespace

int EndOnScriptStop(const ScriptStop& stop) {
  std::printf("LexLib: %s\n", stop.reason);
  std::fflush(stdout);
  return 1;
}

void ScriptScanner::Reset() { top_ = kInputBufferSize; }

void ScriptScanner::Stop(const char* reason) {
  Reset();
  throw ScriptStop{reason};
}

void ScriptScanner::PushStatement(const Str255& text) {
  bool newline = text.size() < Str255::kCapacity;
  std::size_t length = text.size() + (newline ? 1 : 0);
  if (top_ < length) Stop("input buffer overflow");
  top_ -= length;
  std::copy(text.data(), text.data() + text.size(), buffer_ + top_);
  if (newline) buffer_[top_ + text.size()] = '\n';
}

// Reads bytes while some rule could still match a longer text. Returns the
// rule of the longest match (0 for none) and sets length to the length of
// that match; the bytes read beyond it go back onto the stack, which still
// holds them where they were.
int ScriptScanner::LongestMatch(std::size_t& length) {
  const char* start = buffer_ + top_;
  const char* at = start;
  State s = State::kStart;
  int rule = 0;
  while (kAutomaton.goesOn[static_cast<int>(s)]) {
    if (at - start == kMostTokenText) Stop("yytext overflow");
    s = kAutomaton.next[static_cast<int>(s)][static_cast<unsigned char>(*at++)];
    int matched = kAutomaton.rule[static_cast<int>(s)];
    rule = matched != 0 ? matched : rule;
    length = matched != 0 ? static_cast<std::size_t>(at - start) : length;
  }
  top_ += length;
  return rule;
}

std::int16_t ScriptScanner::ScanToken() {
  for (;;) {
    while (buffer_[top_] == ' ') ++top_;  // rule 13, one space at a time
    std::size_t start = top_, length = 0;
    int rule = LongestMatch(length);
    if (rule == 0) {  // the byte read was NUL: the end of input
      Reset();
      return 0;
    }
    if (rule != kSkippedRule) return RunAction(rule, std::string_view(buffer_ + start, length));
  }
}

std::int16_t ScriptScanner::RunAction(int rule, std::string_view token) {
  switch (rule) {
    case 1: {
      ParsedNumber n = ParseNumber(token);
      if (!n.ok) return BADNUMBER;
      value_.kind = kNumberValue;
      value_.number = n.value;
      return NUMBER;
    }
    case 2:
      value_.kind = kTextValue;
      value_.text.assign(token);
      return NAME;
    case 3:
      value_.kind = kTextValue;
      value_.text = Unquote(token);
      return STRING;
    case 4: return LOGAND;
    case 5: return LOGOR;
    case 6: return LOGXOR;
    case 7: return EQ;
    case 8: return NE;
    case 9: return GE;
    case 10: return LE;
    case 11: return GT;
    case 12: return LT;
    case 15: return '\n';
    default: return static_cast<std::int16_t>(static_cast<unsigned char>(token[0]));
  }
}
