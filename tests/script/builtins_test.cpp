// The nine built-in functions, called through statements on a fresh engine.
#include <gtest/gtest.h>

#include <string>

#include "script/engine.h"

namespace {

// The expected text is a std::string because one case builds it at run time, from 128 spaces.
struct CallCase {
  const char* statement;
  std::string text;
};

TEST(Builtins, ComputeTheirResults) {
  // Ties differ between functions: Round(2.5) goes to the even 2, while ToIntStr(2.5) goes away
  // from zero to 3. Out-of-range numbers stop at the 32-bit limits. A Copy start below 1 counts as
  // 1 before the length is applied, so start 0 with length 2 gives "ab" and not "a".
  const CallCase cases[] = {
      {"Exp(0)", "1.00"},
      {"Exp(1)", "2.72"},
      {"Exp(1000)", "Inf"},
      {"Sqr(-3)", "9.00"},
      {"Sqr(1e200)", "Inf"},
      {"Sqrt(16)", "4.00"},
      {"Sqrt(\"16\")", "4.00"},
      {"Sqrt(-4)", "0.00"},  // like a division by zero
      {"Round(2.5)", "2.00"},
      {"Round(3.5)", "4.00"},
      {"Round(-2.5)", "-2.00"},
      {"Round(1e10)", "2147483647.00"},
      {"Round(-1e10)", "-2147483648.00"},
      {"Round(\"1e400\")", "0.00"},  // not a number: 0
      {"Trunc(-1.7)", "-1.00"},
      {"Trunc(1.7)", "1.00"},
      {"Trunc(3e9)", "2147483647.00"},
      {"Frac(-1.75)", "-0.75"},
      {"Frac(2.25)", "0.25"},
      {"Frac(1e300)", "0.00"},
      {"ToStr(12.5)", " 1.250000000000000E+001"},
      {"ToStr(12.5, 10)", " 1.25E+001"},
      {"ToStr(3.25, 8, 1)", "     3.2"},
      {"ToStr(2.5, 1, 0)", "3"},
      {"ToStr(12.5, 10, -1)", " 1.25E+001"},
      {"ToStr(\"x\")", " 0.000000000000000E+000"},
      {"ToStr(1, 200, 2)", std::string(128, ' ')},  // padded, then cut to 128
      {"ToIntStr(2.5)", "3"},
      {"ToIntStr(-2.5)", "-3"},
      {"ToIntStr(-0.4)", "-0"},
      {"Copy(\"abcdef\", 2, 3)", "bcd"},
      {"Copy(\"abcdef\", 0, 2)", "ab"},
      {"Copy(\"abcdef\", 5, 10)", "ef"},
      {"Copy(\"abcdef\", 7, 1)", ""},
      {"Copy(\"abcdef\", 2, -1)", ""},
      {"Copy(\"abcdef\", -1e10, 1e10)", "abcdef"},
      {"Copy(\"abcdef\", 1e10, 1)", ""},
      {"Copy(12, 1, 2)", "12"},
  };
  for (const CallCase& c : cases) {
    // A new engine for each case keeps the last result and the variables of one statement from
    // reaching the next.
    ScriptEngine engine;
    EXPECT_EQ(engine.EvaluateText(c.statement).str(), c.text) << c.statement;
  }
}

// Each call relies on the statement just before it: 16 fills the empty place of Sqrt, and 3
// becomes the missing length of Copy.
TEST(Builtins, ReadUnfilledPlacesFromTheLastResult) {
  ScriptEngine engine;
  engine.EvaluateText("16");
  EXPECT_EQ(engine.EvaluateText("Sqrt()").str(), "4.00");
  engine.EvaluateText("3");
  EXPECT_EQ(engine.EvaluateText("Copy(\"abcdef\", 2)").str(), "bcd");
  EXPECT_EQ(engine.EvaluateText("ToStr(2)").str(), " 2.000000000000000E+000")
      << "ToStr looks at how many arguments were written";
}

// Without parentheses, Round is read as a variable, which that reading creates with the value 0.
// The function of the same name is not touched.
TEST(Builtins, NamesAreCaseSensitiveAndSeparateFromVariables) {
  ScriptEngine engine;
  EXPECT_EQ(engine.EvaluateText("sqrt(16)").str(), "");
  EXPECT_EQ(engine.EvaluateText("Round").str(), "0.00");
  EXPECT_TRUE(engine.HasVariable("Round"));
}

// Variables are passed directly, so a built-in that used an argument as working space would show
// up as a changed s or n afterwards.
TEST(Builtins, ChangeNoArgument) {
  ScriptEngine engine;
  engine.EvaluateText("s = \"abc\"");
  engine.EvaluateText("n = -1.5");
  const char* calls[] = {"Exp(n)",  "Sqr(n)",         "Sqrt(n)",     "Round(n)",     "Trunc(n)",
                         "Frac(n)", "ToStr(n, n, n)", "ToIntStr(n)", "Copy(s, n, n)"};
  for (const char* call : calls) engine.EvaluateText(call);
  EXPECT_EQ(engine.EvaluateText("s").str(), "abc");
  EXPECT_EQ(engine.EvaluateText("n").str(), "-1.50");
}

}  // namespace
