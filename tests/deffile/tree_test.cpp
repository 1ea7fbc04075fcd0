// Tests of loading a definition file into its tree and of the walk over it.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "deffile/defquery.h"
#include "deffile_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Loads small definition texts into a tree, checks how each line was split and nested, then walks
// the tree and checks which lines come out. Load and LoadText replace what tree_ held, so a
// DefLine taken from Top is good only until the next load. WalkAfter lists the lines that follow a
// given one, while directives such as "#if" and "_expr" are carried out on the way and not listed.
// Conditions and built lines use the global script engine, and the free walk functions share
// GlobalDefWalk with its budget and poll, so a test sets these up before it walks.
class TreeTest : public DefFileTest {};

TEST_F(TreeTest, LineIsCutIntoLevelKeyValueAndComment) {
  LoadText("\t  Width 320 // wide\n#map\n#map big map\nWord //\n   \n// only a note\n42 apples\n");
  DefLine* width = Top(0);
  // A tab counts as four columns here: one tab and two spaces give level 6.
  EXPECT_EQ(width->level, 6);
  EXPECT_EQ(width->key, "Width");
  EXPECT_EQ(width->value, "320 ");
  EXPECT_EQ(width->comment, " wide");
  EXPECT_EQ(width->lineClass, KeywordLine);
  EXPECT_EQ(Top(1)->key, "#map");
  EXPECT_TRUE(Top(1)->value.empty());
  EXPECT_EQ(Top(2)->value, "big map");
  EXPECT_EQ(Top(3)->key, "Word");
  EXPECT_TRUE(Top(3)->value.empty() && Top(3)->comment.empty());
  EXPECT_EQ(Top(4)->lineClass, EmptyLine);
  EXPECT_EQ(Top(4)->level, 3);
  EXPECT_EQ(Top(5)->lineClass, EmptyLine);
  EXPECT_EQ(Top(5)->comment, " only a note");
  // After a number the blank stays in the value, while "#map big map" above loses the blank behind
  // its key.
  EXPECT_EQ(Top(6)->value, " apples");
  EXPECT_EQ(Top(7), nullptr);
}

TEST_F(TreeTest, LongFieldsAreCutWhereTheyAreStored) {
  std::string key(100, 'k');
  std::string line = key + " " + std::string(200, 'v') + "\r\n" + std::string(300, 'x') + "\n";
  LoadText(line);
  EXPECT_EQ(Top(0)->key.size(), kDefKeyLength);
  EXPECT_EQ(Top(0)->value.size(), kDefTextLength);
  EXPECT_EQ(Top(0)->value[kDefTextLength - 1], 'v');  // the "\r" went with the line end
  // The 300 characters without a blank are all one key. What is cut off is dropped and does not
  // turn up as a further line, so Top(2) is null.
  EXPECT_EQ(Top(1)->key.size(), kDefKeyLength);
  EXPECT_EQ(Top(2), nullptr);
}

// Each middle of a chain is the last child of the branch before it: "#elsif" hangs under "#if",
// "#else" under "#elsif", and "#endif" under the branch that is open last. Only the line after the
// whole chain is a sibling of the "#if".
TEST_F(TreeTest, BlocksNestByKeywordAndChainsNestPerBranch) {
  Load("walk_chain.def");
  DefLine* block = Top(1);
  ASSERT_EQ(block->lineClass, BlockOpen);
  DefLine* ifLine = block->children.first->next;
  ASSERT_EQ(ifLine->lineClass, IfLine);
  DefLine* elsif = ifLine->children.last;
  ASSERT_EQ(elsif->key, "#elsif");
  DefLine* otherwise = elsif->children.last;
  ASSERT_EQ(otherwise->key, "#else");
  EXPECT_EQ(otherwise->children.last->lineClass, EndIfLine);
  EXPECT_EQ(otherwise->children.last->parent, otherwise);
  EXPECT_EQ(ifLine->next->key, "After");
  EXPECT_EQ(block->children.last->key, "#end");
  EXPECT_EQ(block->children.last->parent, block);
  EXPECT_EQ(Top(2), nullptr);
}

TEST_F(TreeTest, MissingCloserTakesTheRestOfTheFile) {
  Load("unclosed.def");
  DefLine* outer = Top(0);
  EXPECT_EQ(Top(1), nullptr);
  DefLine* inner = outer->children.last;
  EXPECT_EQ(inner->key, "#sub");
  DefLine* ifLine = inner->children.last;
  EXPECT_EQ(ifLine->lineClass, IfLine);
  EXPECT_EQ(ifLine->children.first->key, "C");
  // With no "#endif" or "#end" to lead back out, the walk ends after the last line of the
  // innermost body.
  EXPECT_EQ(WalkAfter(inner->children.first), (Lines{"C"}));
}

TEST_F(TreeTest, BadIndentationChangesNothingButTheLevels) {
  Load("walk_chain.def");
  Lines good = Shape();
  Load("walk_chain_bad_indent.def");
  Lines bad = Shape();
  ASSERT_EQ(good.size(), bad.size());
  // The first entry is left out of the comparison; from the second on, the two shapes must agree
  // entry by entry.
  for (std::size_t i = 1; i < good.size(); ++i) EXPECT_EQ(good[i], bad[i]);
  EvaluateText("b = 1");
  EXPECT_EQ(WalkAfter(Top(1)->children.first), (Lines{"Body 2", "After", "#end"}));
}

TEST_F(TreeTest, IfChainRunsOneBranchAndEvaluatesEveryCondition) {
  Load("walk_chain.def");
  DefLine* before = Top(1)->children.first;
  struct Case {
    const char* a;
    const char* b;
    const char* body;
  } cases[] = {
      {"1", "0", "Body 1"}, {"0", "1", "Body 2"}, {"0", "0", "Body 3"}, {"1", "1", "Body 1"}};
  for (const Case& c : cases) {
    EvaluateText(Str255("a = ") + c.a);
    EvaluateText(Str255("b = ") + c.b);
    EvaluateText("7");  // LastResult now shows which condition ran last
    EXPECT_EQ(WalkAfter(before), (Lines{c.body, "After", "#end"})) << c.a << c.b;
    // The case a = 1, b = 0 is the telling one: had the chain stopped at its true "#if", the last
    // result would still be a's 1 instead of b's 0.
    EXPECT_EQ(EvaluateBool(""), std::string(c.b) == "1") << "b was not evaluated last";
  }
}

TEST_F(TreeTest, FalseIfWithoutElseGoesOnAfterEndif) {
  LoadText("#block\n Before\n #if 0\n  Inside\n #endif\n After\n#end\n");
  EXPECT_EQ(WalkAfter(Top(0)->children.first), (Lines{"After", "#end"}));
}

TEST_F(TreeTest, WhileRunsExprAndBuildOncePerPassThroughOneSlot) {
  Load("walk_loop.def");
  DefLine* start = Top(0)->children.first;
  std::vector<DefLine*> built;
  Lines seen;
  // The limit of ten lines keeps a loop that fails to end from hanging the test.
  for (DefLine* step = NextLine(start); step && seen.size() < 10; step = NextLine(step)) {
    // The text is copied at each step because the next "_build" writes into the same DefLine; the
    // pointers kept in built all end up showing the last item.
    seen.push_back(Describe(*step));
    if (step->key == "Item") built.push_back(step);
  }
  EXPECT_EQ(seen, (Lines{"Item 1", "Item 2", "Item 3", "After", "#end"}));
  ASSERT_EQ(built.size(), 3u);
  EXPECT_EQ(built[0], built[2]);
  EXPECT_EQ(built[0]->lineClass, PlainLine);
  EXPECT_EQ(built[0]->level, 0);
  EXPECT_TRUE(EvaluateBool("i == 3"));

  // Now the condition fails at once: the body and its "#endwhile" are skipped.
  EXPECT_EQ(WalkAfter(start), (Lines{"After", "#end"}));
  // i is still 3, so the "_expr" of the skipped body was not run either.
  EXPECT_TRUE(EvaluateBool("i == 3"));
}

TEST_F(TreeTest, BuiltLineIsSplitLikeAFileLine) {
  // The file's own "//" would start a comment, so the script makes it.
  LoadText("#block\n First\n _build \"Width 5 /\" + \"/ from a script\"\n#end\n");
  Lines seen = WalkAfter(Top(0)->children.first);
  EXPECT_EQ(seen, (Lines{"Width 5 ", "#end"}));
  // The built line is kept as a child of its "_build" line, which is where the walk finds it.
  DefLine* slot = Top(0)->children.first->next->children.first;
  EXPECT_EQ(slot->comment, " from a script");
}

TEST_F(TreeTest, BuiltLineIsCutWhereAFileLineIs) {
  // As long as a script text can be; the key of the first is past its limit.
  const std::string texts[] = {std::string(70, 'k') + " " + std::string(57, 'v'),
                               "Key " + std::string(124, 'v'),
                               "Key value //" + std::string(116, 'c'), std::string(128, 'w')};
  // Each text is 128 characters long: 70 + 1 + 57, 4 + 124, 12 + 116, and 128 in one word. It is
  // split once as a file line and once as a built line, and both must be cut alike.
  for (const std::string& text : texts) {
    LoadText(text + "\n");
    // The result is taken as a string now, since the second LoadText below releases this line.
    std::string asRead = Describe(*Top(0)) + " //" + Top(0)->comment.str();
    // Setting the variable directly keeps the text out of the file, where its "//" would begin a
    // comment.
    GlobalScriptEngine().FindVariable("t") = MakeText(text);
    LoadText("#block\n _build t\n#end\n");
    RunBody(Top(0));
    DefLine* slot = Top(0)->children.first->children.first;
    EXPECT_EQ(Describe(*slot) + " //" + slot->comment.str(), asRead) << text;
  }
  EXPECT_EQ(Top(0)->children.first->children.first->key.size(), kDefKeyLength);
}

TEST_F(TreeTest, DirectiveFirstInABodyRunsOnlyThroughRunBody) {
  Load("walk_first.def");
  DefLine* block = Top(0);
  // A walk starts behind the line it is given, so a directive that is the first child is stepped
  // over. RunBody starts ahead of the first child and therefore carries it out.
  EXPECT_EQ(WalkAfter(block->children.first), (Lines{"Shown", "#end"}));
  EXPECT_FALSE(EvaluateBool("ran"));
  RunBody(block);
  EXPECT_TRUE(EvaluateBool("ran"));
  RunBody(nullptr);
}

TEST_F(TreeTest, StrayClosersAndMiddlesLeaveOrEndTheWalk) {
  Load("walk_stray.def");
  // "#endif" outside an "#if": on after the block's opener.
  EXPECT_EQ(WalkAfter(Top(0)->children.first)[0], "AfterEndif");
  // "#endwhile" outside a "#while": back to the opener, then on after it.
  Lines afterEndwhile = WalkAfter(Top(2)->children.first);
  ASSERT_GE(afterEndwhile.size(), 2u);
  EXPECT_EQ(afterEndwhile[0], "#block endwhile");
  EXPECT_EQ(afterEndwhile[1], "AfterEndwhile");
  // "#else" outside an "#if" has no body: the walk ends there.
  EXPECT_EQ(WalkAfter(Top(4)->children.first), Lines{});
  // "#endwhile" inside an "#else" branch is passed over instead of running
  // the branch for ever.
  EXPECT_EQ(WalkAfter(Top(5)->children.first), (Lines{"Five", "Six", "Seven", "#end"}));
}

TEST_F(TreeTest, WalkBudgetEndsAFilesEndlessLoop) {
  LoadText("#block\n First\n #while 1\n  Again\n #endwhile\n#end\n");
  GlobalDefWalk().SetBudget(10);
  EXPECT_EQ(GlobalDefWalk().StoppedAt(), nullptr);
  Lines seen = WalkAfter(Top(0)->children.first);
  EXPECT_EQ(seen, Lines(5, "Again"));  // each pass carries out "#while" and "#endwhile"
  EXPECT_EQ(GlobalDefWalk().Budget(), 0u);
  // The eleventh directive, the sixth "#while", is where the walk was ended.
  const DefLine* loop = Top(0)->children.first->next;
  EXPECT_EQ(GlobalDefWalk().StoppedAt(), loop);
  DefCursor cursor;
  // The search goes through the same global walk, so with nothing left in the budget it is refused
  // at the "#while" as well.
  EXPECT_EQ(FindLine(cursor, Top(0)->children, "Never", false), nullptr);
  EXPECT_EQ(GlobalDefWalk().StoppedAt(), loop);  // the first refusal is kept
  // Setting a budget also clears the place where the last walk was stopped.
  GlobalDefWalk().SetBudget(kNoWalkBudget);
  EXPECT_EQ(GlobalDefWalk().StoppedAt(), nullptr);
  DefLine* step = Top(0)->children.first;
  for (int pass = 0; pass < 1000; ++pass) step = NextLine(step);
  EXPECT_EQ(step->key, "Again");
}

std::size_t pollCalls = 0;
void CountPoll() { ++pollCalls; }
// Counts before it throws, so that a test can see the call that ended the walk.
void ThrowingPoll() {
  ++pollCalls;
  throw std::runtime_error("quit");
}

// The start, 682 passes of three directives and the failing test: two
// poll intervals exactly.
constexpr char kCountedLoop[] =
    "#block\n First\n _expr i = 0\n #while i < 682\n  _expr i = i + 1\n  Item\n #endwhile\n"
    " After\n#end\n";
constexpr std::size_t kCountedDirectives = 2048;
// 682 times "Item", then "After" and "#end"; directives are not among the lines a walk returns.
constexpr std::size_t kCountedLines = 684;

TEST_F(TreeTest, PollIsCalledEveryIntervalAndNeitherItNorTheBudgetChangesTheWalk) {
  LoadText(kCountedLoop);
  Lines plain = WalkAfter(Top(0)->children.first, 1000);
  ASSERT_EQ(plain.size(), kCountedLines);
  // With 2048 directives the poll runs twice; with 2047 the second interval is not filled and it
  // runs once. The shorter walk returns the 682 items but never gets to "After" and "#end".
  for (std::size_t budget : {kCountedDirectives, kCountedDirectives - 1}) {
    pollCalls = 0;
    GlobalDefWalk().SetPoll(CountPoll);
    GlobalDefWalk().SetBudget(budget);
    Lines polled = WalkAfter(Top(0)->children.first, 1000);
    EXPECT_EQ(pollCalls, budget / kWalkPollInterval) << budget;
    // One directive short, the last test of the loop is not carried out.
    Lines expected = budget == kCountedDirectives ? plain : Lines(plain.begin(), plain.end() - 2);
    EXPECT_EQ(polled, expected) << budget;
  }
}

TEST_F(TreeTest, PollThatThrowsEndsRunBodyAndLeavesTheRootLeadingNowhere) {
  LoadText("#block\n #while 1\n #endwhile\n#end\n");
  pollCalls = 0;
  GlobalDefWalk().SetPoll(ThrowingPoll);
  EXPECT_THROW(RunBody(Top(0)), std::runtime_error);
  EXPECT_EQ(pollCalls, 1u);
  // The root must be let go even when an exception leaves RunBody; otherwise the second RunBody
  // below would look like one entered during a walk.
  EXPECT_EQ(GlobalDefWalk().Root().next, nullptr);
  GlobalDefWalk().SetPoll(nullptr);
  // Without the poll only a budget can end this loop, so it has to be set before the next RunBody.
  GlobalDefWalk().SetBudget(10);
  RunBody(Top(0));
  EXPECT_EQ(pollCalls, 1u);
}

TEST_F(TreeTest, EachWalkHasItsOwnBudgetAndPoll) {
  LoadText(kCountedLoop);
  DefWalk own;
  own.SetBudget(0);
  own.SetPoll(CountPoll);
  pollCalls = 0;
  // The line after "First" is a directive, and a budget of 0 refuses the very first one.
  EXPECT_EQ(own.NextLine(Top(0)->children.first), nullptr);
  EXPECT_EQ(WalkAfter(Top(0)->children.first, 1000).size(), kCountedLines);
  EXPECT_EQ(pollCalls, 0u);

  GlobalDefWalk().SetBudget(0);
  GlobalDefWalk().SetPoll(CountPoll);
  ResetDefWalk();
  EXPECT_EQ(WalkAfter(Top(0)->children.first, 1000).size(), kCountedLines);
  EXPECT_EQ(pollCalls, 0u);
  // The reset touched the global walk only: this one still has its budget of 0.
  EXPECT_EQ(own.NextLine(Top(0)->children.first), nullptr);
}

TEST_F(TreeTest, DirectivesAtTheTopLevelHaveNoBody) {
  Load("walk_top.def");
  // "#endif" is passed over, a failing "#while" and a "_build" too, and
  // "#endwhile" ends the walk.
  EXPECT_EQ(WalkAfter(Top(0)), (Lines{"B", "C", "D"}));
  EXPECT_EQ(Top(1)->children.first, nullptr);

  // At the top level an "#if" has no body to enter, so the walk ends there whether the condition
  // holds or not. A "#while" ends it only when its condition holds; a failing one is passed over,
  // as above.
  const char* ending[] = {"A\n#if 1\nB\n", "A\n#if 0\nB\n#endif\nC\n", "A\n#else\nB\n",
                          "A\n#elsif 1\nB\n", "A\n#while 1\nB\n#endwhile\n"};
  for (const char* text : ending) {
    LoadText(text);
    EXPECT_EQ(WalkAfter(Top(0)), Lines{}) << text;
  }
}

TEST_F(TreeTest, DeepNestingLoadsWalksWritesAndReleases) {
  // Two openers per turn give 400,000 nested levels below the block. Code that called itself once
  // per level would risk running out of stack, in loading and walking as much as in writing,
  // dumping and releasing.
  constexpr int kDepth = 200000;
  std::string text = "#block\n";
  for (int i = 0; i < kDepth; ++i) text += "#if 1\n#sub\n";
  text += "Deepest\n";
  LoadText(text);
  EXPECT_EQ(GlobalDefWalk().Root().next, nullptr);  // the root leads nowhere between walks
  RunBody(Top(0));
  EXPECT_EQ(GlobalDefWalk().Root().next, nullptr);
  DefCursor cursor;
  EXPECT_EQ(FindLine(cursor, Top(0)->children, "#if", false), Top(0)->children.first);
  std::string written;
  WriteDefList(written, tree_);
  EXPECT_EQ(written.size(), text.size());
  std::ostringstream dump;
  DumpDefList(tree_, 0, dump);
  EXPECT_GT(dump.str().size(), written.size());
  ReleaseDefList(tree_);
  EXPECT_EQ(tree_.first, nullptr);
}

TEST_F(TreeTest, MissingFileIsFatalAndLeavesTheTreeEmpty) {
  // The tree is filled first, so that finding it empty at the end shows the failed load released
  // the old lines.
  LoadText("Width 5\n");
  try {
    Load("no such file.def");
    FAIL() << "no error";
  } catch (const FatalError& error) {
    EXPECT_NE(std::string(error.what()).find("no such file.def"), std::string::npos);
  }
  EXPECT_EQ(tree_.first, nullptr);
}

TEST_F(TreeTest, ReloadReleasesWhatTheTreeHeldAndMovesKeepOwnership) {
  Load("walk_loop.def");
  WalkAfter(Top(0)->children.first);  // fills the build slot
  Load("walk_chain.def");
  EXPECT_EQ(Top(1)->value, "chain");
  DefTree moved(std::move(tree_));
  // The source must be left empty, or both trees would release the same lines when they are
  // destroyed.
  EXPECT_EQ(tree_.first, nullptr);
  EXPECT_EQ(moved.first->next->value, "chain");
  DefTree other;
  other = std::move(moved);
  EXPECT_EQ(other.first->next->value, "chain");
}

// A script function that walks the body it is called from enters RunBody
// again during its walk, which the test builds catch.
using TreeDeathTest = TreeTest;
// GoogleTest runs suites whose names end in "DeathTest" before the others, hence the alias for the
// fixture.
TEST_F(TreeDeathTest, RunBodyEnteredAgainDuringAWalkIsCaught) {
  LoadText("#block\n _expr Again()\n#end\n");
  DefLine* block = Top(0);
  GlobalScriptEngine().SetHostFunction("Again",
                                       [block](ScriptValue&, ScriptArgs) { RunBody(block); });
  EXPECT_DEATH(RunBody(block), "RunBody entered again during a walk from the root");
  // The death happens in a child process, so here the function is still registered. It holds a
  // pointer into this test's tree and has to go before the tree does.
  GlobalScriptEngine().SetHostFunction("Again", nullptr);
}

}  // namespace
