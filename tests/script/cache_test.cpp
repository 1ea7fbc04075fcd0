// Statements kept compiled: the cache's bounds and lookups, what a kept
// statement must still do (stop the scanner, find a function registered
// later), and a large generated set of statements run on engines that keep
// statements and on one that keeps none, which must agree in every result
// and in every variable, in the order the variables were created.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "script/engine.h"
#include "script/program.h"
#include "script/script.h"
#include "script/statementcache.h"
#include "tests/script/probe.h"

namespace {

// The braces zero every field not set here, so the step holds no indeterminate values.
ProgramStep OneStep() {
  ProgramStep step{};
  step.kind = StepKind::kSetEmpty;
  return step;
}

// A program of one instruction, enough to be kept and found again.
struct OneStepProgram {
  // View passes the address of this member, so a view must not be used after its OneStepProgram is
  // gone.
  ProgramStep step = OneStep();
  ProgramView View() { return {&step, 1, "", 0, 0}; }
};

// Tells only whether the key is found; the view that Find fills in is dropped. The hash must come
// from the same HashOf that Add uses.
bool Has(StatementCache& cache, std::string_view key) {
  ProgramView view;
  return cache.Find(key, StatementCache::HashOf(key), view);
}

void Add(StatementCache& cache, std::string_view key) {
  OneStepProgram program;
  cache.Add(key, StatementCache::HashOf(key), program.View());
}

// Keys are compared as raw text: a trailing space, a doubled space or another letter case makes a
// different key, even where the statements would mean the same.
TEST(StatementCache, FindsOnlyTheExactKey) {
  StatementCache cache(16, kCachedBytes);
  Add(cache, "x = 1");
  EXPECT_TRUE(Has(cache, "x = 1"));
  EXPECT_FALSE(Has(cache, "x = 1 "));
  EXPECT_FALSE(Has(cache, "x =  1"));
  EXPECT_FALSE(Has(cache, "X = 1"));
  EXPECT_FALSE(Has(cache, ""));
}

// Passing a bound empties the whole cache and then keeps the new entry, so the size drops from 3
// to 1 instead of staying at 3.
TEST(StatementCache, ForgetsEverythingWhenABoundWouldBePassed) {
  StatementCache few(3, kCachedBytes);
  for (std::string key : {"a", "b", "c"}) Add(few, key);
  EXPECT_EQ(few.Size(), 3u);
  Add(few, "d");
  EXPECT_EQ(few.Size(), 1u);
  EXPECT_TRUE(Has(few, "d"));
  EXPECT_FALSE(Has(few, "a"));

  // Each key is 201 characters long, so three take 603 and would fit in 700 by themselves. The
  // byte bound therefore has to count more than the key text.
  const std::string longKey(200, 'k');
  StatementCache small(1000, 700);  // room for two of these keys, not three
  for (char c : {'1', '2', '3'}) Add(small, longKey + c);
  EXPECT_EQ(small.Size(), 1u);
  EXPECT_TRUE(Has(small, longKey + '3'));
}

// Admit remembers the hash it is offered, so asking is itself a change of state and the order of
// these calls matters. With a capacity of 0 even the second offer is refused.
TEST(StatementCache, AdmitsAKeyTheSecondTimeItIsOffered) {
  StatementCache cache(16, kCachedBytes);
  std::size_t a = StatementCache::HashOf("a"), b = StatementCache::HashOf("b");
  EXPECT_FALSE(cache.Admit(a));
  EXPECT_TRUE(cache.Admit(a));
  EXPECT_FALSE(cache.Admit(b));
  StatementCache none(0, kCachedBytes);
  EXPECT_FALSE(none.Keeps());
  EXPECT_FALSE(none.Admit(a));
  EXPECT_FALSE(none.Admit(a));
  EXPECT_FALSE(Has(none, "a"));
}

TEST(KeptStatements, AStatementThatStopsTheScannerStopsItEveryTime) {
  ScriptEngine engine;
  const std::string name(255, 'n');
  for (int i = 0; i < 3; ++i) EXPECT_THROW(engine.EvaluateText(name), ScriptStop) << "run " << i;
  EXPECT_EQ(engine.EvaluateText("1 + 1").str(), "2.00") << "the next statement starts afresh";
}

void Twice(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  result = MakeNumber(2 * ToNumber(a));
}

// The same text must change from an empty result to 8.00 once the function exists, so a kept
// statement may not hold on to the failed lookup. Registering the name a second time must leave it
// callable as well.
TEST(KeptStatements, FindAFunctionRegisteredAfterThem) {
  ScriptEngine engine;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.EvaluateText("Twice(4)").str(), "");
  engine.RegisterFunction("Twice", Twice);
  EXPECT_EQ(engine.EvaluateText("Twice(4)").str(), "8.00");
  engine.RegisterFunction("Twice", Twice);
  EXPECT_EQ(engine.EvaluateText("Twice(5)").str(), "10.00");
}

// These pairs differ only in names and constants. If kept programs were matched by structure
// alone, b = 4 + 8 would bring back 3.00 instead of 12.00.
TEST(KeptStatements, StatementsOfOneShapeKeepTheirOwnValues) {
  ScriptEngine engine;
  EXPECT_EQ(engine.EvaluateText("a = 1 + 2").str(), "3.00");
  EXPECT_EQ(engine.EvaluateText("b = 4 + 8").str(), "12.00");
  EXPECT_EQ(engine.EvaluateText("c = \"x\" + a").str(), "x3.00");
  EXPECT_EQ(engine.EvaluateText("d = \"y\" + b").str(), "y12.00");
  EXPECT_EQ(engine.EvaluateText("Copy(\"abc\", 2, 1)").str(), "b");
  EXPECT_EQ(engine.EvaluateText("Copy(\"xyz\", 1, 2)").str(), "xy");
}

// Routines with effects on their places, so that calls must happen as
// often and in the same order on every engine.
void Bump(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  // Writes to its argument as well as to the result, so a call made twice or left out shows in the
  // variable later, even if this result happens to agree.
  a = MakeNumber(ToNumber(a) + 1);
  result = a;
}

// The writes go from a to c. If a and b refer to the same value, the 2 replaces the 1, so the
// order of these lines is part of the outcome.
void SetThree(ScriptValue& result, ScriptValue& a, ScriptValue& b, ScriptValue& c, std::int16_t) {
  a = MakeNumber(1);
  b = MakeNumber(2);
  c = MakeText("three");
  result = MakeText("");
}

// Has to be called on every engine that is compared; an engine lacking one of these functions
// would give other results for the same statement.
void RegisterTestFunctions(ScriptEngine& engine) {
  engine.RegisterFunction("Bump", Bump);
  engine.RegisterFunction("Probe", Probe);
  engine.RegisterFunction("SetThree", SetThree);
}

// The statements of the other tests of the language: every operator,
// grouping rule, built-in function and faulty form they know.
std::vector<std::string> KnownStatements() {
  // The order counts, since the statements share variables: x = 5 must precede x * 2, and n = 1
  // must precede Bump(n). The long entries at the end lie around length limits: names of 63 and 70
  // characters, two names alike in their first 64, and whole statements of 254 or 255. The run of
  // e's stops at 254 because a name of 255 stops the scanner, as the test above shows.
  std::vector<std::string> known = {
      "1+2",
      "10/4",
      "1/3",
      "2/3",
      "1 + 2 * 3",
      "(1 + 2) * 3",
      "2 - 3 - 4",
      "5 - - 3",
      "6 & 3 + 1",
      "6 ^ 3 & 1",
      "2 && 3 ^ 1",
      "1 ^^ 0 && 0",
      "-1 ^^ 1",
      "!0 == 2",
      "1 < 2 > 0",
      "a == 1 && b == 2",
      "1 + 2 & 3",
      "8 / 2 * 2",
      "7 % 4 + 1",
      "2 * 7 % 4",
      "7 % 5 % 3",
      "-7 % 4",
      "~7 % 4",
      "2 * 7 % 2 * 3",
      "1 + 7 % 4 == 3",
      "(7 % 4) + 1",
      "Round(7 % 4) + 1",
      "7 % 3",
      "(-7) % 3",
      "7.5 % 2",
      "7 % 0",
      "7 / 0",
      "\"ab\" * 3",
      "3 * \"ab\"",
      "\"ab\" * 1",
      "\"a\" - 1",
      "-\"abc\"",
      "\"abc\" < \"abd\"",
      "\"\" < \"a\"",
      "\"b\" > \"abc\"",
      "5 == \"5\"",
      "5 == \"5.00\"",
      "2.5 | 0",
      "3.5 | 0",
      "5 & 3",
      "5 ^ 3",
      "~0",
      "!0.4",
      "-0",
      "x = 5",
      "x * 2",
      "x = \"t\"",
      "x + 1",
      "X",
      "y",
      "y = 2",
      "Sqrt",
      "Sqrt = 16",
      "Sqrt(Sqrt)",
      "x = y = 3",
      "q + + 1",
      "z = 4 +",
      "w = 4",
      "w = w + 1 )",
      "Copy(1, 2, 3, 4)",
      "1 + ",
      "1\t+ 2",
      "#",
      ".5",
      "5.",
      "\"abc",
      "1e400",
      "1e5",
      "1E+05",
      "1e",
      "2x",
      "(1",
      "1)",
      "x = ",
      "= 1",
      "f(x) = 1",
      "(x) = 1",
      "1 = 1",
      "x = 1 = 1",
      "1 2",
      "",
      "   ",
      " \n7",
      "1\n2",
      "\"say \"\"hi\"\"\"",
      "\"\"",
      "a<=b",
      "a< =b",
      "x==1",
      "Round(2.5)",
      "Round(3.5)",
      "Round(-2.5)",
      "ToIntStr(2.5)",
      "ToIntStr(-2.5)",
      "ToIntStr(-0.4)",
      "Trunc(-1.7)",
      "Frac(-1.75)",
      "Frac(2.25)",
      "Sqr(-3)",
      "Sqrt(16)",
      "Exp(1)",
      "ToStr(12.5)",
      "ToStr(12.5, 10)",
      "ToStr(3.25, 8, 1)",
      "ToStr(2.5, 1, 0)",
      "Copy(\"abcdef\", 2, 3)",
      "Copy(\"abcdef\", 0, 2)",
      "Copy(\"abcdef\", 5, 10)",
      "Copy(\"abcdef\", 7, 1)",
      "Copy(\"abcdef\", 2, -1)",
      "Copy(12, 1, 2)",
      "Copy(\"abcdef\", 2)",
      "Sqrt(\"16\")",
      "exp(1)",
      "Nothing()",
      "Nothing(a, 1)",
      "Probe()",
      "Probe(1, 2)",
      "Probe(k, \"s\", k + 1)",
      "n = 1",
      "Bump(n)",
      "Bump((n))",
      "n",
      "SetThree(s, s, t)",
      "s * 10 + t",
      "SetThree(r1, r2, r3)",
      "Probe(r3, r2, r1)",
      "Bump(m) + Bump(m) * Bump(m)",
      "m = Bump(m) + Probe(m, m)",
      "Probe(Bump(n), n, Bump(n))",
      std::string(70, 'v') + " = 5",
      std::string(70, 'v') + " + 1",
      std::string(64, 'v') + "other",
      std::string(63, 'v'),
      "5" + std::string(254, ' '),
      "v = 1" + std::string(250, ' '),
      std::string(254, 'e'),
      "\"" + std::string(252, 's') + "\"",
  };
  return known;
}

// Statements made of random pieces: well-formed expressions, assignments
// and calls, and soups of tokens that are mostly syntax errors; one in
// eight of them on a line of 255 bytes or more.
class StatementMaker {
 public:
  // A fixed seed gives the same random numbers on each run, so a failure can be repeated.
  explicit StatementMaker(std::uint32_t seed) : random_(seed) {}

  std::string Next() { return Pick(8) == 0 ? Long(Short()) : Short(); }

  // The statement padded with blanks to a line of 255 to 300 bytes, which
  // is evaluated without its end-of-line marker: after the statement, or
  // before it when it holds a quote (blanks after an unclosed string
  // would make a token that stops the scanner).
  std::string Long(const std::string& statement) {
    std::string blanks(255 + Pick(46) - std::min<std::size_t>(statement.size(), 255), ' ');
    return statement.find('"') == std::string::npos ? statement + blanks : blanks + statement;
  }

 private:
  std::string Short() {
    switch (Pick(6)) {
      case 0: return Soup();
      case 1: return Name() + " = " + Expr(3);
      case 2: return Pick(2) ? Expr(2) + " " + Piece(kBinary) : Expr(3) + Piece(kJunk);
      default: return Expr(4);
    }
  }

 private:
  // Sqrt is in this list and in the functions too, so that one name is used both as a variable and
  // as a call.
  static constexpr const char* kNames[] = {"a", "b", "x", "y", "n", "m", "s", "t", "Sqrt", "u1"};
  // Nothing is never registered, so calls to an unknown function are generated as well.
  static constexpr const char* kFunctions[] = {"Sqrt",     "Round",    "Trunc",  "Frac", "ToStr",
                                               "ToIntStr", "Copy",     "Exp",    "Sqr",  "Bump",
                                               "Probe",    "SetThree", "Nothing"};
  static constexpr const char* kLiterals[] = {
      "0",   "1",      "2",    "7",      "2.5",   "0.004",    "12.345",
      "1e3", "3E-2",   "\"\"", "\"ab\"", "\"5\"", "\"5.00\"", "\"say \"\"hi\"\"\"",
      "255", "1000000"};
  static constexpr const char* kBinary[] = {"+",  "-",  "*",  "/",  "%",  "&",  "|", "^", "&&",
                                            "||", "^^", "==", "!=", ">=", "<=", ">", "<"};
  static constexpr const char* kPrefix[] = {"-", "~", "!"};
  static constexpr const char* kJunk[] = {"#", ".",  "\t", "=",   ",",  "(",
                                          ")", "\"", "1e", "= =", "  ", ""};

  // Gives 0 to n - 1, so n must not be 0. Each call advances the one generator, so an added or
  // removed Pick changes all the statements that follow.
  std::size_t Pick(std::size_t n) { return random_() % n; }
  // The length is taken from the array type, so a list can grow or shrink without a count to keep
  // in step.
  template <std::size_t N>
  std::string Piece(const char* const (&pieces)[N]) {
    return pieces[Pick(N)];
  }
  std::string Name() { return Piece(kNames); }

  std::string Call(int depth) {
    std::string call = Piece(kFunctions) + "(";
    std::size_t count = Pick(5);  // up to four: a fourth is a syntax error
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) call += ", ";
      // About half of the arguments are bare names, which gives Bump and SetThree variables to
      // write to and not just computed values.
      call += Pick(2) ? Name() : Expr(depth - 1);
    }
    return call + ")";
  }

  std::string Expr(int depth) {
    // At depth 0 or below only literals and names can be chosen, and every nested Expr is given a
    // smaller depth, so the recursion ends. Above that, picks 5 and 6 both fall to the default,
    // making a binary operation twice as likely as any other form.
    std::size_t choice = depth <= 0 ? Pick(2) : Pick(7);
    switch (choice) {
      case 0: return Piece(kLiterals);
      case 1: return Name();
      case 2: return Piece(kPrefix) + Expr(depth - 1);
      case 3: return "(" + Expr(depth - 1) + ")";
      case 4: return Call(depth);
      default: return Expr(depth - 1) + " " + Piece(kBinary) + " " + Expr(depth - 1);
    }
  }

  std::string Soup() {
    std::string text;
    // Draws 1 to 8 pieces. The count is fixed before the loop starts; a Pick in the condition
    // would draw anew on each pass.
    for (std::size_t i = 0, n = 1 + Pick(8); i < n; ++i) {
      switch (Pick(5)) {
        case 0: text += Piece(kJunk); break;
        case 1: text += Piece(kBinary); break;
        case 2: text += Name(); break;
        case 3: text += Piece(kLiterals); break;
        default: text += Piece(kPrefix); break;
      }
      // Leaving the space out half of the time lets neighbouring pieces run together: ">" followed
      // by "=" reads as ">=", and a name followed by a digit as a longer name.
      if (Pick(2)) text += ' ';
    }
    return text;
  }

  std::mt19937 random_;
};

// Both values alike: the same kind and the same number, bit for bit, or
// the same text.
bool SameValue(const ScriptValue& a, const ScriptValue& b) {
  // Must come first, as the kind decides whether the text or the number is compared. A number 5
  // and a text "5" are never the same here.
  if (a.kind != b.kind) return false;
  if (a.kind == kTextValue) return a.text == b.text;
  // Comparing with == would take 0 and -0 as equal and a NaN as different from itself. The bit
  // patterns tell the zeros apart and let identical NaNs match.
  return std::bit_cast<std::uint64_t>(a.number) == std::bit_cast<std::uint64_t>(b.number);
}

void ExpectSameVariables(const ScriptEngine& expected, const ScriptEngine& actual) {
  const VariableTable& e = expected.Variables();
  const VariableTable& a = actual.Variables();
  // Checked before the loop so that every index is valid in both tables. A failed ASSERT leaves
  // only this function; the calling test goes on.
  ASSERT_EQ(a.Count(), e.Count());
  for (std::size_t i = 0; i < e.Count(); ++i) {
    // Comparing names by position also checks the order of creation, which a lookup by name would
    // miss.
    ASSERT_EQ(a.NameAt(i), e.NameAt(i)) << "variable " << i;
    ASSERT_TRUE(SameValue(a.ValueAt(i), e.ValueAt(i))) << "variable " << e.NameAt(i);
  }
}

// The engine that keeps nothing supplies the expected results, and the other two must match it
// after each statement. Several rounds are needed because Admit turns down a first offer, so
// repeats are what bring kept statements into use.
TEST(KeptStatements, GiveWhatStatementsCompiledEachTimeGive) {
  constexpr int kRandomStatements = 4000;
  constexpr int kRounds = 4;
  std::vector<std::string> statements = KnownStatements();
  StatementMaker maker(20261222);
  for (int i = 0; i < kRandomStatements; ++i) statements.push_back(maker.Next());

  // A capacity of 0 admits nothing, so this engine has no kept statement to go by. A capacity of 5
  // among thousands of different statements overflows repeatedly, which tests emptying and
  // refilling.
  ScriptEngine uncached(0), cached, tiny(5);  // tiny: forgets all again and again
  for (ScriptEngine* engine : {&uncached, &cached, &tiny}) RegisterTestFunctions(*engine);
  // A generator apart from the maker's, so changing how statements are picked does not change the
  // statements themselves.
  std::mt19937 order(7);
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t k = 0; k < statements.size(); ++k) {
      // Each statement in turn, now and then one seen before again.
      const std::string& s = order() % 4 == 0 ? statements[order() % (k + 1)] : statements[k];
      // Each engine runs the statement exactly once per step. Statements such as Bump(n) change
      // variables, so one extra evaluation on a single engine would set it apart from the others
      // for good.
      Str255 expected = uncached.EvaluateText(s);
      ASSERT_EQ(cached.EvaluateText(s).str(), expected.str()) << "round " << round << ": " << s;
      ASSERT_EQ(tiny.EvaluateText(s).str(), expected.str()) << "round " << round << ": " << s;
      ASSERT_TRUE(SameValue(cached.LastResult(), uncached.LastResult())) << s;
      // Going through all variables after every statement would be slow, so this is done at k = 0,
      // 97, 194 and so on. The checks after the loop cover the statements since the last of these.
      if (k % 97 == 0) ExpectSameVariables(uncached, cached);
    }
    ExpectSameVariables(uncached, cached);
    ExpectSameVariables(uncached, tiny);
  }
  // Guards against an empty success: if hardly any variables were created, the table comparisons
  // above would pass without showing much.
  EXPECT_GT(uncached.Variables().Count(), 20u) << "the statements make variables to compare";
}

// Without its end-of-line marker no statement completes: a line of 255
// bytes or more leaves LastResult as it was, whatever it holds (a syntax
// error, a call of four arguments to a name that is no host function), on
// an engine with the language's functions only, none of which writes to
// the places that refer to LastResult.
TEST(KeptStatements, LongLinesLeaveTheLastResultAsItWas) {
  constexpr int kStatements = 4000;
  for (std::size_t kept : {std::size_t{0}, kCachedStatements}) {
    ScriptEngine engine(kept);
    StatementMaker maker(20270103);
    for (int i = 0; i < kStatements; ++i) {
      engine.EvaluateText(maker.Next());
      const ScriptValue before = engine.LastResult();
      std::string line = maker.Long(maker.Next());
      engine.EvaluateText(line);
      ASSERT_TRUE(SameValue(engine.LastResult(), before)) << "kept " << kept << ": " << line;
    }
  }
}

// These free functions share one engine, so k carries over from call to call: starting from
// nothing, three additions of 2 make 6. The reset before clears what earlier tests left, and the
// one at the end removes k again.
TEST(KeptStatements, EvaluateBoolAndRunStatementAgreeWithEvaluateText) {
  ResetScriptEngine();
  for (int i = 0; i < 3; ++i) RunStatement("k = k + 2");
  EXPECT_TRUE(EvaluateBool("k == 6"));
  EXPECT_TRUE(EvaluateBool(""));
  EXPECT_EQ(EvaluateText("k").str(), "6.00");
  ResetScriptEngine();
}

}  // namespace
