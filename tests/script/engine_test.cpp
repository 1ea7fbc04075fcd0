// Statements evaluated on a fresh ScriptEngine: grouping and precedence,
// text arithmetic, syntax errors and what they leave behind, LastResult
// through empty statements, and the program-wide entry points.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/engine.h"
#include "script/parser.h"
#include "script/script.h"
#include "script/variables.h"
#include "tests/script/probe.h"

namespace {

// One statement and the text that EvaluateText gives for it.
struct Step {
  std::string statement;
  // An empty text here can mean a syntax error or a genuine empty text result; the two look the
  // same.
  std::string text;
};

// Runs the steps in order on one fresh engine.
void RunSession(const std::vector<Step>& steps) {
  // The engine outlives the loop, so variables and LastResult pass from one step to the next and
  // the order of the steps matters.
  ScriptEngine engine;
  for (const Step& s : steps) {
    EXPECT_EQ(engine.EvaluateText(s.statement).str(), s.text) << "statement: " << s.statement;
  }
}

// Each statement on an engine of its own.
void RunEach(const std::vector<Step>& steps) {
  // One-step sessions keep the rows independent: a variable made by one row is absent in the next,
  // and rows may be reordered freely.
  for (const Step& s : steps) RunSession({s});
}

// Grouping differs from C: the bitwise and logical operators bind tighter than + and ==. So 6 & 3
// + 1 is 2 + 1 = 3, where C would compute 6 & 4 = 4, and 1 < 2 > 0 runs left to right as 1 > 0.
TEST(ScriptEngine, GroupsOperatorsByTheirPrecedence) {
  RunEach({
      {"1+2", "3.00"},
      {"10/4", "2.50"},
      {"1/3", "0.33"},
      {"2/3", "0.67"},
      {"1 + 2 * 3", "7.00"},
      {"(1 + 2) * 3", "9.00"},
      {"2 - 3 - 4", "-5.00"},
      {"5 - - 3", "8.00"},
      {"6 & 3 + 1", "3.00"},         // (6 & 3) + 1
      {"6 ^ 3 & 1", "1.00"},         // (6 ^ 3) & 1
      {"2 && 3 ^ 1", "0.00"},        // (2 && 3) ^ 1
      {"1 ^^ 0 && 0", "0.00"},       // (1 ^^ 0) && 0
      {"-1 ^^ 1", "0.00"},           // (-1) ^^ 1, not -(1 ^^ 1)
      {"!0 == 2", "0.00"},           // (!0) == 2
      {"1 < 2 > 0", "1.00"},         // (1 < 2) > 0
      {"a == 1 && b == 2", "0.00"},  // (a == (1 && b)) == 2
      {"1 + 2 & 3", "3.00"},         // 1 + (2 & 3)
      {"8 / 2 * 2", "8.00"},
  });
}

// The right operand of % runs on until a closing parenthesis, an argument's end or the statement's
// end. In 2 * 7 % 2 * 3 the divisor is 6, so 7 % 6 = 1 and the result is 2. In 1 + 7 % 4 == 3 the
// divisor is the comparison's 0, and a remainder by 0 counts as 0, which leaves 1.
TEST(ScriptEngine, RemainderTakesOneOperandBeforeAndEverythingAfter) {
  RunEach({
      {"7 % 4 + 1", "2.00"},       // 7 % (4 + 1)
      {"2 * 7 % 4", "6.00"},       // 2 * (7 % 4)
      {"7 % 5 % 3", "1.00"},       // 7 % (5 % 3)
      {"-7 % 4", "-3.00"},         // -(7 % 4)
      {"~7 % 4", "-4.00"},         // ~(7 % 4)
      {"2 * 7 % 2 * 3", "2.00"},   // 2 * (7 % (2 * 3))
      {"1 + 7 % 4 == 3", "1.00"},  // 1 + (7 % (4 == 3))
      {"(7 % 4) + 1", "4.00"},
      {"Round(7 % 4) + 1", "4.00"},  // an argument ends the right operand
      {"7 % 3", "1.00"},
      {"(-7) % 3", "-1.00"},
      {"7.5 % 2", "1.50"},
      {"7 % 0", "0.00"},
      {"7 / 0", "0.00"},
  });
}

// Repetition depends on the side of the text: a number on the left gives that many copies, a
// number on the right one fewer, so "ab" * 3 is "abab" and "ab" * 1 is empty. A number compared
// with a text is first formatted, which is why 5 equals "5.00" but not "5".
TEST(ScriptEngine, ComputesTextArithmetic) {
  RunEach({
      {"\"x\" + 1", "x1.00"},
      {"3 * \"ab\"", "ababab"},
      {"\"ab\" * 3", "abab"},
      {"\"ab\" * 1", ""},
      {"0 * \"ab\"", ""},
      {"\"ab\" * \"cd\"", ""},
      {"\"a\" - 1", ""},
      {"\"8\" / 2", ""},
      {"\"8\" % 3", ""},
      {"\"1\" & 1", ""},
      {"\"1\" && 1", ""},
      {"-\"abc\"", "cba"},
      {"~\"abc\"", ""},
      {"!\"abc\"", ""},
      {"\"abc\" < \"abd\"", "1.00"},
      {"\"\" < \"a\"", "1.00"},
      {"\"b\" > \"abc\"", "1.00"},
      {"\"\xE9\" > \"z\"", "1.00"},  // bytes compare unsigned
      {"5 == \"5\"", "0.00"},
      {"5 == \"5.00\"", "1.00"},
      {"200 * \"ab\" == 64 * \"ab\"", "1.00"},  // repetitions stop at 128 bytes
      {"2147483647 * \"\"", ""},
  });
}

TEST(ScriptEngine, ConvertsNumbersToIntegersForBitwiseAndLogicalOperators) {
  RunEach({
      {"2.5 | 0", "2.00"},
      {"3.5 | 0", "4.00"},
      {"-2.5 | 0", "-2.00"},
      {"5 & 3", "1.00"},
      {"5 ^ 3", "6.00"},
      {"~0", "-1.00"},
      {"!0.4", "1.00"},
      {"0.4 || 0", "0.00"},
      {"-1 & 255", "255.00"},
      // Outside the int32 range numbers saturate; NaN counts as 0.
      {"1e10 | 0", "2147483647.00"},
      {"-1e10 | 0", "-2147483648.00"},
      {"~1e10", "-2147483648.00"},
      {"1e300 % 7", " 1.0E+300"},  // the quotient saturates
      {"(Exp(1000) - Exp(1000)) | 1", "1.00"},
  });
}

TEST(ScriptEngine, KeepsInfinitiesAndNaNAndShowsThem) {
  RunEach({
      {"1e308 * 10", "Inf"},
      {"-1e308 * 10", "-Inf"},
      {"Exp(1000) - Exp(1000)", "NaN"},
      {"1e308 * 10 > 1e308", "1.00"},
      {"(1e308 * 10) | 0", "2147483647.00"},
  });
  ScriptEngine engine;
  EXPECT_TRUE(engine.EvaluateBool("1e308 * 10"));
  EXPECT_TRUE(engine.EvaluateBool("Exp(1000) - Exp(1000)")) << "NaN is not 0";
  // The ! operator converts NaN to the integer 0 and yields 1, while EvaluateBool tests the number
  // itself without that conversion. Both statements are therefore true.
  EXPECT_TRUE(engine.EvaluateBool("!(Exp(1000) - Exp(1000))"))
      << "and also 0 for the logical operators";
}

TEST(ScriptEngine, AssignsAndCreatesVariables) {
  // These rows build on each other. Reading y gives 0 before anything is assigned to it, and in
  // Sqrt(Sqrt) the name before the parenthesis is the function while the argument is the variable
  // set to 16 one row earlier.
  RunSession({
      {"x = 5", "5.00"},
      {"x * 2", "10.00"},
      {"x = \"t\"", "t"},  // an assignment replaces the kind too
      {"x + 1", "t1.00"},
      {"X", "0.00"},  // names are case-sensitive
      {"y", "0.00"},
      {"y = 2", "2.00"},
      {"y", "2.00"},
      {"Sqrt", "0.00"},  // a variable, not the function
      {"Sqrt = 16", "16.00"},
      {"Sqrt(Sqrt)", "4.00"},
  });
}

TEST(ScriptEngine, SyntaxErrorsGiveTheEmptyTextAndAssignNothing) {
  ScriptEngine engine;
  EXPECT_EQ(engine.EvaluateText("x = y = 3").str(), "");
  EXPECT_FALSE(engine.HasVariable("x"));
  // The second = stops the parse before y is looked up as a value, unlike q below, which has
  // already been read when its error comes.
  EXPECT_FALSE(engine.HasVariable("y"));
  // Unary minus exists but unary plus does not, so this fails although 5 - - 3 is accepted.
  EXPECT_EQ(engine.EvaluateText("q + + 1").str(), "");
  EXPECT_TRUE(engine.HasVariable("q")) << "references before the error stay";
  EXPECT_EQ(engine.EvaluateText("z = 4 +").str(), "");
  EXPECT_FALSE(engine.HasVariable("z")) << "the target is created only at the end";
  EXPECT_EQ(engine.EvaluateText("w = 4").str(), "4.00");
  // The right side is complete before the stray parenthesis is met, yet w must stay 4: the store
  // waits until the whole statement is accepted.
  EXPECT_EQ(engine.EvaluateText("w = w + 1 )").str(), "");
  EXPECT_EQ(engine.EvaluateText("w").str(), "4.00");
}

TEST(ScriptEngine, RejectsWhatNoRuleAccepts) {
  // A fresh engine's LastResult shows as 0.00, so the empty text proves that a row was rejected
  // and not merely abandoned with LastResult kept.
  RunEach({
      {"Copy(1, 2, 3, 4)", ""},
      {"1 + ", ""},
      {"1\t+ 2", ""},
      {"#", ""},
      {".5", ""},
      {"\"abc", ""},
      {"1e400", ""},
      {"(1", ""},
      {"1)", ""},
      {"x = ", ""},
      {"= 1", ""},
      {"f(x) = 1", ""},
      {"(x) = 1", ""},
      {"1 = 1", ""},
      {"x = 1 = 1", ""},
      {"1 2", ""},
  });
}

TEST(ScriptEngine, EmptyAndUnfinishedStatementsKeepLastResult) {
  const std::string longStatement = "5" + std::string(254, ' ');  // 255 bytes: no newline
  // A syntax error replaces LastResult with the empty text, which the blank statement in the last
  // row then shows; an abandoned statement, like the long one, leaves it alone.
  RunSession({
      {"", "0.00"},
      {"   ", "0.00"},
      {"1 + 1", "2.00"},
      {"   ", "2.00"},
      {"", "2.00"},
      {longStatement, "2.00"},
      {"1 +", ""},
      {"   ", ""},
  });
  ScriptEngine engine;
  engine.EvaluateText("7");
  // Five bytes plus 250 blanks make 255, the length at which the statement loses its newline; the
  // parse never finishes, so 7 stays and v is not assigned.
  EXPECT_EQ(engine.EvaluateText("v = 1" + std::string(250, ' ')).str(), "7.00");
  EXPECT_FALSE(engine.HasVariable("v"));
}

TEST(ScriptEngine, ParseStatementReportsAbandonedParses) {
  ScriptEngine engine;
  struct {
    std::string statement;
    int status;
  } cases[] = {{"1", 0}, {"", 0}, {"1 +", 0}, {"1" + std::string(254, ' '), 1}};
  // A syntax error still returns 0 because the parser recovers from it; only the statement without
  // an end returns 1. The scanner is reset after each case so that unread input cannot reach the
  // next one.
  for (const auto& c : cases) {
    engine.Scanner().PushStatement(c.statement);
    EXPECT_EQ(ParseStatement(engine), c.status) << c.statement;
    engine.Scanner().Reset();
  }
}

TEST(ScriptEngine, EvaluateBoolIsTheNumberOfLastResult) {
  ScriptEngine engine;
  EXPECT_FALSE(engine.EvaluateBool(""));
  EXPECT_TRUE(engine.EvaluateBool("1"));
  EXPECT_TRUE(engine.EvaluateBool(""));
  // A text carries a number as well: "1" counts as 1 and "abc" as 0.
  EXPECT_TRUE(engine.EvaluateBool("\"1\""));
  EXPECT_FALSE(engine.EvaluateBool("\"abc\""));
  // The number is tested unrounded, so 0.4 is true here although the logical operators take it as
  // 0.
  EXPECT_TRUE(engine.EvaluateBool("0.4"));
  EXPECT_FALSE(engine.EvaluateBool("1 +"));
  EXPECT_TRUE(engine.EvaluateBool("-1"));
}

TEST(ScriptEngine, UnusedTextAfterAnEmptyStatementIsDropped) {
  ScriptEngine engine;
  EXPECT_EQ(engine.EvaluateText(" \n7").str(), "0.00");
  // Had the 7 stayed in the scanner, it would be read ahead of this statement and change the
  // result.
  EXPECT_EQ(engine.EvaluateText("1 + 1").str(), "2.00");
}

TEST(ScriptEngine, LongNamesFindTheVariableTheyCreated) {
  const std::string name70(70, 'v');
  ScriptEngine engine;
  EXPECT_EQ(engine.EvaluateText(name70 + " = 5").str(), "5.00");
  EXPECT_EQ(engine.EvaluateText(name70 + " + 1").str(), "6.00");
  EXPECT_EQ(engine.EvaluateText(std::string(64, 'v') + "other").str(), "5.00")
      << "the first 64 bytes name the variable";
  // With 63 bytes the name is shorter than the 64-byte key, so it is a different variable and
  // starts at 0.
  EXPECT_EQ(engine.EvaluateText(std::string(63, 'v')).str(), "0.00");
}

// The pattern with every "#" replaced by the number n.
std::string Numbered(std::string_view pattern, int n) {
  // For example, "v# = #" with 12 becomes "v12 = 12".
  std::string text;
  for (char c : pattern) {
    if (c == '#') {
      text += std::to_string(n);
    } else {
      text += c;
    }
  }
  return text;
}

TEST(ScriptEngine, ManyVariablesKeepTheirOwnValues) {
  constexpr int kCount = 3000;
  ScriptEngine engine;
  // The whole set is created before the first value is read back, so a value lost or mixed up
  // while the table grows would show.
  for (int i = 0; i < kCount; ++i) engine.EvaluateText(Numbered("v# = #", i));
  for (int i = 0; i < kCount; i += 7) {
    EXPECT_EQ(engine.EvaluateText(Numbered("v#", i)).str(), Numbered("#.00", i));
  }
  EXPECT_FALSE(engine.HasVariable(Numbered("v#", kCount)));
}

// Writes 1, 2 and 3 into the three places.
void SetThree(ScriptValue& result, ScriptValue& a, ScriptValue& b, ScriptValue& c, std::int16_t) {
  a = MakeNumber(1);
  b = MakeNumber(2);
  c = MakeNumber(3);
  result = MakeText("");
}

// Each call creates its three reference arguments one after the other while
// the table grows; the first stays the variable it was when the last is made.
TEST(ScriptEngine, VariablesCreatedInOneCallAllReceiveTheirValues) {
  ScriptEngine engine;
  engine.RegisterFunction("SetThree", SetThree);
  for (int i = 0; i < 1000; ++i) {
    engine.EvaluateText(Numbered("SetThree(a#, b#, c#)", i));
    // The digits tell the three places apart: 1 * 100 + 2 * 10 + 3 = 123. A write that went to a
    // stale place would leave a 0 digit.
    ASSERT_EQ(engine.EvaluateText(Numbered("a# * 100 + b# * 10 + c#", i)).str(), "123.00")
        << "call " << i;
  }
  // Both s arguments refer to one variable, so the 2 written through b overwrites the 1 written
  // through a, and s * 10 + t is 23.
  EXPECT_EQ(engine.EvaluateText("SetThree(s, s, t)").str(), "");
  EXPECT_EQ(engine.EvaluateText("s * 10 + t").str(), "23.00") << "one name is one variable";
}

TEST(VariableTable, ValuesStayWhereTheyWereCreated) {
  VariableTable table;
  ScriptValue& first = table.Find("first");
  first = MakeNumber(7);
  // References from Find must stay valid through later insertions, since a call holds several at
  // once; this many force the table to grow.
  for (int i = 0; i < 100000; ++i) table.Find("n" + std::to_string(i));
  EXPECT_EQ(&table.Find("first"), &first);
  EXPECT_EQ(table.Find("first").number, 7);
  // The names differ only at byte 65, past the key, and so share one value; in the next line they
  // differ at byte 64, which still counts.
  EXPECT_EQ(&table.Find(std::string(64, 'k') + "a"), &table.Find(std::string(64, 'k') + "b"));
  EXPECT_NE(&table.Find(std::string(63, 'k') + "a"), &table.Find(std::string(63, 'k') + "b"));
  EXPECT_FALSE(table.Has("absent"));
  EXPECT_FALSE(table.Has("absent")) << "Has creates nothing";
}

TEST(ScriptEngine, CallsOfUnknownFunctionsGiveTheEmptyText) {
  ScriptEngine engine;
  EXPECT_EQ(engine.EvaluateText("exp(1)").str(), "");
  EXPECT_EQ(engine.EvaluateText("Nothing()").str(), "");
  EXPECT_FALSE(engine.HasVariable("a"));
  // Arguments are evaluated before the missing function matters, so a exists even though the call
  // yields nothing.
  EXPECT_EQ(engine.EvaluateText("Nothing(a, 1)").str(), "");
  EXPECT_TRUE(engine.HasVariable("a")) << "a reference argument is found or created";
}

TEST(ScriptEngine, UnfilledArgumentPlacesReferToLastResult) {
  ScriptEngine engine;
  engine.RegisterFunction("Probe", Probe);
  engine.EvaluateText("\"prev\"");
  EXPECT_EQ(engine.EvaluateText("Probe()").str(), "prev|prev|prev|0");
  // The third place shows LastResult, which is now the whole output of the previous call,
  // "prev|prev|prev|0"; the final 2 is the argument count.
  EXPECT_EQ(engine.EvaluateText("Probe(1, 2)").str(), "1.00|2.00|prev|prev|prev|0|2");
  EXPECT_EQ(engine.EvaluateText("Probe(k, \"s\", k + 1)").str(), "0.00|s|1.00|3");
}

TEST(ScriptEngine, CallsTheFirstFunctionOfAName) {
  ScriptEngine engine;
  engine.RegisterFunction("Sqrt", Probe);  // after the built-in one
  EXPECT_EQ(engine.EvaluateText("Sqrt(9)").str(), "3.00");
  engine.RegisterFunction(std::string(64, 'f') + "tail", Probe);
  // Function names are also matched on their first 64 bytes, and the unfilled places show the 3.00
  // left by Sqrt(9).
  EXPECT_EQ(engine.EvaluateText(std::string(64, 'f') + "(1)").str(), "1.00|3.00|3.00|1");
}

TEST(ScriptEngine, ReferenceArgumentsAreTheVariablesThemselves) {
  auto bump = [](ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
    a = MakeNumber(a.number + 1);
    result = a;
  };
  ScriptEngine engine;
  engine.RegisterFunction("Bump", bump);
  engine.EvaluateText("n = 1");
  EXPECT_EQ(engine.EvaluateText("Bump(n)").str(), "2.00");
  // The parentheses make the argument a temporary holding 2; the call raises that to 3 and n keeps
  // its 2.
  EXPECT_EQ(engine.EvaluateText("Bump((n))").str(), "3.00") << "an expr is a copy";
  EXPECT_EQ(engine.EvaluateText("n").str(), "2.00");
}

TEST(GlobalScriptEngine, EntryPointsShareOneEngineUntilReset) {
  // The engine is shared by the whole program, so the test clears whatever earlier ones left in
  // it.
  ResetScriptEngine();
  EXPECT_EQ(EvaluateText("g = 3").str(), "3.00");
  EXPECT_TRUE(EvaluateBool("g == 3"));
  EXPECT_TRUE(GlobalScriptEngine().HasVariable("g"));
  ResetScriptEngine();
  EXPECT_FALSE(GlobalScriptEngine().HasVariable("g"));
  EXPECT_EQ(EvaluateText("").str(), "0.00");
}

// As a console would type them: a statement that stops the scanner, and
// the statements after it on the same engine.
TEST(GlobalScriptEngine, SurvivesAStatementThatStopsTheScanner) {
  ResetScriptEngine();
  EXPECT_EQ(EvaluateText("g = 3").str(), "3.00");
  std::string reason;
  try {
    RunStatement(std::string(255, 'n'));
  } catch (const ScriptStop& stop) {
    reason = stop.reason;
  }
  // If nothing is thrown, reason stays empty and this check fails.
  EXPECT_EQ(reason, "yytext overflow");
  EXPECT_EQ(EvaluateText("g + 1").str(), "4.00") << "the variables are as they were";
  EXPECT_EQ(EvaluateText("").str(), "4.00") << "and LastResult is the next statement's";
  // Leaves no g behind for later users of the shared engine.
  ResetScriptEngine();
}

}  // namespace
