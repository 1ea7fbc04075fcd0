// The script scanner: token codes and values for the longest-match rules,
// push-back, the end of input, and the two stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "script/scanner.h"
#include "script/script.h"

namespace {

// A token as a test writes it: the code, and the value for NUMBER (as its
// two-decimal text) or NAME and STRING (the text).
struct Token {
  int code;
  std::string value;
  bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Token& t) {
  return out << '{' << t.code << ", \"" << t.value << "\"}";
}

std::vector<Token> Scan(ScriptScanner& scanner, const std::string& text) {
  scanner.PushStatement(text);
  std::vector<Token> tokens;
  for (;;) {
    int code = scanner.ScanToken();
    std::string value;
    if (code == NUMBER || code == NAME || code == STRING)
      value = ToText(scanner.TokenValue()).str();
    tokens.push_back({code, value});
    if (code == 0) return tokens;
  }
}

std::vector<Token> Scan(const std::string& text) {
  ScriptScanner scanner;
  return Scan(scanner, text);
}

constexpr int kEnd = 0;
constexpr int kNewline = '\n';

struct ScanCase {
  std::string text;
  std::vector<Token> tokens;
};

TEST(ScriptScanner, SplitsStatementsIntoTokens) {
  const ScanCase cases[] = {
      {"a<=b", {{NAME, "a"}, {LE, ""}, {NAME, "b"}, {kNewline, ""}, {kEnd, ""}}},
      {"a< =b", {{NAME, "a"}, {LT, ""}, {'=', ""}, {NAME, "b"}, {kNewline, ""}, {kEnd, ""}}},
      {"x==1", {{NAME, "x"}, {EQ, ""}, {NUMBER, "1.00"}, {kNewline, ""}, {kEnd, ""}}},
      {"x=1", {{NAME, "x"}, {'=', ""}, {NUMBER, "1.00"}, {kNewline, ""}, {kEnd, ""}}},
      {"&&||^^!=>=>",
       {{LOGAND, ""},
        {LOGOR, ""},
        {LOGXOR, ""},
        {NE, ""},
        {GE, ""},
        {GT, ""},
        {kNewline, ""},
        {kEnd, ""}}},
      {"&|^!~%#.",
       {{'&', ""},
        {'|', ""},
        {'^', ""},
        {'!', ""},
        {'~', ""},
        {'%', ""},
        {'#', ""},
        {'.', ""},
        {kNewline, ""},
        {kEnd, ""}}},
      {"\"say \"\"hi\"\"\"", {{STRING, "say \"hi\""}, {kNewline, ""}, {kEnd, ""}}},
      {"\"\"", {{STRING, ""}, {kNewline, ""}, {kEnd, ""}}},
      {"\"abc", {{'"', ""}, {NAME, "abc"}, {kNewline, ""}, {kEnd, ""}}},
      {"1e5", {{NUMBER, "100000.00"}, {kNewline, ""}, {kEnd, ""}}},
      {"1E+05", {{NUMBER, "100000.00"}, {kNewline, ""}, {kEnd, ""}}},
      {"2.5e-1", {{NUMBER, "0.25"}, {kNewline, ""}, {kEnd, ""}}},
      {".5", {{'.', ""}, {NUMBER, "5.00"}, {kNewline, ""}, {kEnd, ""}}},
      {"5.", {{NUMBER, "5.00"}, {'.', ""}, {kNewline, ""}, {kEnd, ""}}},
      {"1e", {{NUMBER, "1.00"}, {NAME, "e"}, {kNewline, ""}, {kEnd, ""}}},
      {"1e+x", {{NUMBER, "1.00"}, {NAME, "e"}, {'+', ""}, {NAME, "x"}, {kNewline, ""}, {kEnd, ""}}},
      {"2x", {{NUMBER, "2.00"}, {NAME, "x"}, {kNewline, ""}, {kEnd, ""}}},
      {"1e400", {{BADNUMBER, ""}, {kNewline, ""}, {kEnd, ""}}},
      {"a\tb", {{NAME, "a"}, {'\t', ""}, {NAME, "b"}, {kNewline, ""}, {kEnd, ""}}},
      {"  Sqrt ( x2 ) ",
       {{NAME, "Sqrt"}, {'(', ""}, {NAME, "x2"}, {')', ""}, {kNewline, ""}, {kEnd, ""}}},
      {"\xE9", {{0xE9, ""}, {kNewline, ""}, {kEnd, ""}}},
      // A NUL ends the input; what follows it is thrown away.
      {std::string("a\0b", 3), {{NAME, "a"}, {kEnd, ""}}},
  };
  for (const ScanCase& c : cases) EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
}

TEST(ScriptScanner, StringLiteralsHoldEveryByteButQuoteAndNul) {
  // The newline belongs to a literal that is still open when it comes.
  EXPECT_EQ(Scan("\"a\tb\n\""),
            (std::vector<Token>{{STRING, "a\tb\n"}, {kNewline, ""}, {kEnd, ""}}));
  EXPECT_EQ(Scan("\"" + std::string(140, 's') + "\""),
            (std::vector<Token>{{STRING, std::string(128, 's')}, {kNewline, ""}, {kEnd, ""}}));
}

TEST(ScriptScanner, TokenValueKeepsTheLastValueUntilTheNextValueToken) {
  ScriptScanner scanner;
  scanner.PushStatement("abc + 1");
  EXPECT_EQ(scanner.ScanToken(), NAME);
  EXPECT_EQ(scanner.ScanToken(), '+');
  EXPECT_EQ(scanner.TokenValue().text, "abc");
  EXPECT_EQ(scanner.ScanToken(), NUMBER);
  EXPECT_EQ(scanner.TokenValue().number, 1);
}

TEST(ScriptScanner, AText255BytesLongGetsNoNewline) {
  std::string text = std::string(126, ' ') + "a" + std::string(128, ' ');
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(Scan(text), (std::vector<Token>{{NAME, "a"}, {kEnd, ""}}));
}

TEST(ScriptScanner, EndOfInputLeavesAnEmptyScanner) {
  ScriptScanner scanner;
  Scan(scanner, std::string("x\0rest", 6));
  EXPECT_EQ(Scan(scanner, "y"), (std::vector<Token>{{NAME, "y"}, {kNewline, ""}, {kEnd, ""}}));
}

TEST(ScriptScanner, LongestTokensJustBelowTheLimitPass) {
  // 254 bytes and the newline make 255 bytes of token text read.
  EXPECT_EQ(Scan(std::string(254, 'n'))[0].code, NAME);
  EXPECT_EQ(Scan(std::string(254, '9'))[0].code, NUMBER);
  EXPECT_EQ(Scan("\"" + std::string(252, 's') + "\"")[0].code, STRING);
}

// The reason a scan of the text stopped with, or none.
std::string StopOf(ScriptScanner& scanner, const std::string& text) {
  try {
    Scan(scanner, text);
  } catch (const ScriptStop& stop) {
    return stop.reason;
  }
  return "";
}

TEST(ScriptScanner, A255ByteTokenStopsTheScanAndLeavesTheScannerEmpty) {
  const std::string texts[] = {
      std::string(255, 'n'), std::string(255, '9'),
      "\"" + std::string(253, 's') + "\"",  // the closing quote could be the first of a pair
      "\"" + std::string(253, 's'),         // unterminated: runs on through the newline
  };
  for (const std::string& text : texts) {
    ScriptScanner scanner;
    EXPECT_EQ(StopOf(scanner, text), "yytext overflow") << text.substr(0, 10);
    EXPECT_EQ(scanner.ScanToken(), 0) << "nothing of the statement is left";
    EXPECT_EQ(Scan(scanner, "a"), (std::vector<Token>{{NAME, "a"}, {'\n', ""}, {0, ""}}));
  }
}

TEST(ScriptScanner, AFullInputBufferStopsThePushAndEmptiesTheBuffer) {
  ScriptScanner scanner;
  std::string reason;
  try {
    for (std::size_t pushed = 0; pushed <= kInputBufferSize; pushed += 255) {
      scanner.PushStatement(std::string(255, 'x'));
    }
  } catch (const ScriptStop& stop) {
    reason = stop.reason;
  }
  EXPECT_EQ(reason, "input buffer overflow");
  EXPECT_EQ(scanner.ScanToken(), 0) << "what was pushed before is gone too";
  EXPECT_EQ(Scan(scanner, "7"), (std::vector<Token>{{NUMBER, "7.00"}, {'\n', ""}, {0, ""}}));
}

// The stop's line goes to standard output; the death test sends it to
// standard error, where it can be seen.
TEST(ScriptScannerDeathTest, TheEndOnAStopWritesTheLineAfterTheOutputSoFar) {
  auto end = [] {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::printf("answer so far\n");  // still in the buffer of standard output
    std::exit(EndOnScriptStop(ScriptStop{"yytext overflow"}));
  };
  EXPECT_EXIT(end(), testing::ExitedWithCode(1), "^answer so far\nLexLib: yytext overflow\n$");
}

}  // namespace
