// Host functions: what the program around the language adds to it. They
// take up to four arguments, only they can be called with four, and the
// functions of the language always come first.
#include <gtest/gtest.h>

#include <string>

#include "script/engine.h"

namespace {

// Shows the arguments a host function was given, and how many.
void ShowArgs(ScriptValue& result, ScriptArgs args) {
  std::string shown = std::to_string(args.size());
  for (const ScriptValue* arg : args) shown += "|" + ToText(*arg).str();
  result = MakeText(shown);
}

// Each case runs three times, so that the third run comes from the kept
// statements, and on an engine that keeps none.
TEST(HostFunctions, GetExactlyTheArgumentsTheCallWroteUpToFour) {
  const std::pair<const char*, const char*> cases[] = {
      {"Show()", "0"},
      {"Show(1)", "1|1.00"},
      {"Show(a, \"b\")", "2|0.00|b"},
      {"Show(1, 2, 3)", "3|1.00|2.00|3.00"},
      {"Show(1, k, 2 + 1, \"four\")", "4|1.00|0.00|3.00|four"},
      {"Show(k, k, k, k)", "4|0.00|0.00|0.00|0.00"},
      {"Show(1, 2, 3, 4, 5)", ""},  // five is a syntax error
  };
  for (std::size_t kept : {std::size_t{0}, kCachedStatements}) {
    ScriptEngine engine(kept);
    engine.SetHostFunction("Show", ShowArgs);
    engine.EvaluateText("\"prev\"");
    for (const auto& [statement, shown] : cases) {
      for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(engine.EvaluateText(statement).str(), shown) << statement << " kept " << kept;
      }
    }
  }
}

TEST(HostFunctions, FourArgumentsToAnyOtherNameAreASyntaxErrorAsBefore) {
  for (std::size_t kept : {std::size_t{0}, kCachedStatements}) {
    ScriptEngine engine(kept);
    engine.EvaluateText("x = 7");
    for (const char* statement :
         {"x = Copy(\"abcdef\", 2, 3, 4)", "x = Nothing(1, 2, 3, 4)", "x = 1 + Copy(a, b, c, d)"}) {
      for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(engine.EvaluateText(statement).str(), "") << statement;
        EXPECT_EQ(engine.EvaluateText("x").str(), "7.00") << statement << ": no assignment";
      }
    }
    EXPECT_FALSE(engine.HasVariable("a")) << "the call's names are not looked up";
    // A host function installed later is called by the statement kept before.
    engine.SetHostFunction("Nothing", [](ScriptValue& result, ScriptArgs args) {
      result = MakeNumber(static_cast<double>(args.size()));
    });
    EXPECT_EQ(engine.EvaluateText("x = Nothing(1, 2, 3, 4)").str(), "4.00") << kept;
  }
}

TEST(HostFunctions, TheLanguageComesFirstAndAHostFunctionIsReplacedOrRemovedByName) {
  ScriptEngine engine;
  engine.SetHostFunction("Sqrt", ShowArgs);
  EXPECT_EQ(engine.EvaluateText("Sqrt(16)").str(), "4.00");
  engine.SetHostFunction("Show", ShowArgs);
  engine.SetHostFunction("Show", [](ScriptValue& result, ScriptArgs) { result = MakeNumber(2); });
  EXPECT_EQ(engine.EvaluateText("Show(1)").str(), "2.00");
  EXPECT_TRUE(engine.HasHostFunction("Show"));
  engine.SetHostFunction("Show", nullptr);
  EXPECT_FALSE(engine.HasHostFunction("Show"));
  EXPECT_EQ(engine.EvaluateText("Show(1)").str(), "") << "unknown again";
  EXPECT_EQ(engine.EvaluateText("Show(1, 2, 3, 4)").str(), "");
}

}  // namespace
