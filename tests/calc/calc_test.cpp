// calc end to end: the built program is run with a given standard input,
// and its standard output and exit status are compared exactly.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/temp_folder.h"

// The calc under test: the normal one, or the one that computes with the
// portable extended type.
#ifndef CALC_PROGRAM
#define CALC_PROGRAM BUILD_ROOT "/calc/calc"
#endif

namespace {

struct CalcRun {
  std::string out;
  int status;
};

// Runs calc with input on standard input; standard output is captured, and
// standard output may be sent elsewhere instead (such as /dev/full).
CalcRun RunCalc(const std::string& input, const std::string& outTo = "") {
  TempFolder dir("calc_test");
  dir.Write("in", input);
  std::string command = std::string(CALC_PROGRAM) + " < " + (dir / "in") + " > " +
                        (outTo.empty() ? dir / "out" : outTo) + " 2>" + (dir / "err");
  int raw = std::system(command.c_str());
  return {dir.Read("out"), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

TEST(Calc, EvaluatesOneStatementPerLine) {
  const std::string input =
      "1+2\n"
      "x = 7\n"
      "x % 4 + 1\n"
      "\"Hello\"+\" world\"\n"
      "ToStr(x)\n"
      "1 +\n"
      "   \n"
      "y\n"
      "\n"
      "1+1\n";
  const std::string expected =
      "3.00\n"
      "7.00\n"
      "2.00\n"
      "Hello world\n"
      " 7.000000000000000E+000\n"
      "\n"
      "\n"
      "0.00\n";
  CalcRun run = RunCalc(input);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.status, 0);
}

TEST(Calc, StopsAtTheEndOfInput) {
  const struct {
    std::string input;
    std::string out;
  } cases[] = {
      {"", ""},
      {"   \n", "0.00\n"},
      {"2*3", "6.00\n"},  // a last line without its line end
      {"1\n2\n", "1.00\n2.00\n"},
  };
  for (const auto& c : cases) {
    CalcRun run = RunCalc(c.input);
    EXPECT_EQ(run.out, c.out) << c.input;
    EXPECT_EQ(run.status, 0);
  }
}

// The statement padded with blanks to the length.
std::string Padded(const std::string& statement, std::size_t length) {
  return statement + std::string(length - statement.size(), ' ');
}

TEST(Calc, CutsLongLines) {
  // 255 bytes or more: evaluated without the end-of-line marker, so the
  // previous result is printed again, whatever the statement, a syntax
  // error or a call of four arguments included; the rest of the line is
  // skipped. One byte shorter, the statement is evaluated as it stands.
  const struct {
    std::string statement;
    const char* shorter;  // its value on a line of 254 bytes
  } cases[] = {
      {"1+1", "2.00"},
      {"1 +", ""},
      {"Foo(1, 2, 3, 4)", ""},
      {"x = Copy(\"abc\", 1, 2, 3)", ""},
      {"Round(1, 2, 3, 4) + 1", ""},
      {"Foo(1, 2, 3, 4, 5)", ""},
  };
  for (const auto& c : cases) {
    std::string longLine = Padded(c.statement, 300) + "junk";
    CalcRun run = RunCalc("5\n" + longLine + "\n" + Padded(c.statement, 255) + "\n3\n");
    EXPECT_EQ(run.out, "5.00\n5.00\n5.00\n3.00\n") << c.statement;
    EXPECT_EQ(run.status, 0);
    run = RunCalc("5\n" + Padded(c.statement, 254) + "\n");
    EXPECT_EQ(run.out, "5.00\n" + std::string(c.shorter) + "\n") << c.statement;
  }
}

TEST(Calc, StopsOnATokenThatReaches255Bytes) {
  CalcRun run = RunCalc("1\n" + std::string(255, 'n') + "\n2\n");
  EXPECT_EQ(run.out, "1.00\nLexLib: yytext overflow\n");
  EXPECT_EQ(run.status, 1);
  run = RunCalc(std::string(254, 'n') + "\n");
  EXPECT_EQ(run.out, "0.00\n");
  EXPECT_EQ(run.status, 0);
}

TEST(Calc, FailedReadsAndWritesAreRunTimeErrors) {
  CalcRun run = RunCalc("1\n", "/dev/full");
  EXPECT_EQ(run.status, 101);
  std::string fromFolder = std::string(CALC_PROGRAM) + " < / > /dev/null 2>&1";
  int raw = std::system(fromFolder.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 100);
}

}  // namespace
