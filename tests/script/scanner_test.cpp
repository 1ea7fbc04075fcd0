// The script scanner: token codes and values for the longest-match rules,
// push-back, the end of input, and the two fatal stops.
#include <gtest/gtest.h>

#include <cstdio>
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

// The stop's line goes to standard output; the death tests send it to
// standard error, where they can see it.
void ScanWithStdoutOnStderr(const std::string& text) {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  Scan(text);
}

void HookThatSpeaks() { std::fputs("hook ran first\n", stderr); }

TEST(ScriptScannerDeathTest, A255ByteTokenStopsTheProgram) {
  const std::string texts[] = {
      std::string(255, 'n'), std::string(255, '9'),
      "\"" + std::string(253, 's') + "\"",  // the closing quote could be the first of a pair
      "\"" + std::string(253, 's'),         // unterminated: runs on through the newline
  };
  for (const std::string& text : texts) {
    EXPECT_EXIT(ScanWithStdoutOnStderr(text), testing::ExitedWithCode(1),
                "^LexLib: yytext overflow\n$")
        << text.substr(0, 10);
  }
}

TEST(ScriptScannerDeathTest, AFullInputBufferStopsTheProgram) {
  auto overfill = [] {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    ScriptScanner scanner;
    for (std::size_t pushed = 0; pushed <= kInputBufferSize; pushed += 255) {
      scanner.PushStatement(std::string(255, 'x'));
    }
  };
  EXPECT_EXIT(overfill(), testing::ExitedWithCode(1), "^LexLib: input buffer overflow\n$");
}

TEST(ScriptScannerDeathTest, TheStopHookRunsBeforeTheLine) {
  auto stop = [] {
    SetScriptStopHook(HookThatSpeaks);
    ScanWithStdoutOnStderr(std::string(255, 'n'));
  };
  EXPECT_EXIT(stop(), testing::ExitedWithCode(1), "^hook ran first\nLexLib: yytext overflow\n$");
}

}  // namespace
