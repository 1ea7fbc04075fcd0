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

TEST(HostFunctions, GetExactlyTheArgumentsTheCallWroteUpToFour) {
  ScriptEngine engine;
  engine.SetHostFunction("Show", ShowArgs);
  engine.EvaluateText("\"prev\"");
  const std::pair<const char*, const char*> cases[] = {
      {"Show()", "0"},
      {"Show(1)", "1|1.00"},
      {"Show(a, \"b\")", "2|0.00|b"},
      {"Show(1, 2, 3)", "3|1.00|2.00|3.00"},
      {"Show(1, k, 2 + 1, \"four\")", "4|1.00|0.00|3.00|four"},
      {"Show(k, k, k, k)", "4|0.00|0.00|0.00|0.00"},
      {"Show(1, 2, 3, 4, 5)", ""},  // five is a syntax error
  };
  for (const auto& [statement, shown] : cases) {
    EXPECT_EQ(engine.EvaluateText(statement).str(), shown) << statement;
  }
}

TEST(HostFunctions, FourArgumentsToAnyOtherNameAreASyntaxErrorAsBefore) {
  ScriptEngine engine;
  engine.EvaluateText("x = 7");
  for (const char* statement : {"x = Copy(\"abcdef\", 2, 3, 4)", "x = Nothing(1, 2, 3, 4)",
                                "x = 1 + Copy(a, b, c, d)"}) {
    EXPECT_EQ(engine.EvaluateText(statement).str(), "") << statement;
    EXPECT_EQ(engine.EvaluateText("x").str(), "7.00") << statement << ": no assignment";
  }
  EXPECT_FALSE(engine.HasVariable("a")) << "the call's names are not looked up";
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
