// The conversation runner over small talk files, with a presentation that
// records what it is shown and answers menus from a script.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "script/engine.h"
#include "script/script.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"

namespace {

// Both are globals because the presentation is made of plain functions, which have no object to
// keep state in. SetUp empties them for each test; a test that plays twice clears the transcript
// between the runs itself.
std::vector<std::string> transcript;  // "text: ..." and "menu: a|b|c" entries
std::deque<std::uint8_t> answers;     // choices to give, in order

void RecordText(const TextList& lines) {
  for (const Str255& line : lines) transcript.push_back("text: " + line.str());
  // An empty list still leaves an entry, so the expected lines can tell a node without text from a
  // node that was not run.
  if (lines.empty()) transcript.push_back("(no text)");
}

std::uint8_t RecordMenu(const TextList& items) {
  std::string offer = "menu:";
  for (const Str255& item : items) offer += " [" + item.str() + "]";
  transcript.push_back(offer);
  // 0 matches no item, so a script that has run out ends the conversation at its next menu instead
  // of going round for ever.
  if (answers.empty()) return 0;
  std::uint8_t choice = answers.front();
  answers.pop_front();
  return choice;
}

class Runner : public testing::Test {
 protected:
  void SetUp() override {
    ResetScriptEngine();
    transcript.clear();
    answers.clear();
  }

  // Loads the text as a talk file and runs it with the given menu answers.
  std::vector<std::string> Play(std::string_view file, std::deque<std::uint8_t> choices = {}) {
    TextList kinds;
    RegisterTalkKeywords(kinds);
    // Loading again replaces what the tree held: where a test plays several files, each run finds
    // its own "main".
    LoadDefText(tree_, kinds, file);
    answers = std::move(choices);
    Conversation conversation(tree_, kRecorder);
    conversation.Run();
    // Copied out because the conversation goes when Play returns.
    step_ = conversation.step();
    return transcript;
  }
  static constexpr Presentation kRecorder{RecordText, RecordMenu};
  DefTree tree_;
  // Starts as something other than EndConversation, so that a check for the end cannot pass
  // without a run.
  TalkStep step_ = CallNode;  // where the last conversation ended
};

using Lines = std::vector<std::string>;

TEST_F(Runner, NodesJumpAndMenusFollowTheChosenItem) {
  const char* file =
      "#node main\n"
      "\\Greetings, traveller.\n"
      "\\The road north is closed.\n"
      "callmenu ask\n"
      "#end\n"
      "#menu ask\n"
      "menuitem Why why\n"
      "menuitem Thanks #endconv\n"
      "#end\n"
      "#node why\n"
      "\\Wolves. // the reason\n"
      "callnode main\n"
      "#end\n";
  // 1 takes "Why", whose node jumps back to main, so the greeting and the menu come twice; 2 then
  // takes #endconv. The // comment is cut from the line, but the blank before it stays, hence
  // "Wolves. ".
  EXPECT_EQ(Play(file, {1, 2}),
            (Lines{"text: Greetings, traveller.", "text: The road north is closed.",
                   "menu: [Why] [Thanks]", "text: Wolves. ", "text: Greetings, traveller.",
                   "text: The road north is closed.", "menu: [Why] [Thanks]"}));
  EXPECT_EQ(step_, EndConversation);
}

TEST_F(Runner, EachKindOfMenuAction) {
  // A bare word as the action is the name of a node, so items 1 and 3 lead to the same place. Item
  // 4 has no action and item 5 one that is no jump; both end the conversation.
  const char* file =
      "#node main\ncallmenu m\n#end\n"
      "#menu m\n"
      "menuitem \"Plain word\" other\n"
      "menuitem Menu #callmenu second\n"
      "menuitem Node #callnode other\n"
      "menuitem Nothing\n"
      "menuitem Other #\\ whatever\n"
      "#end\n"
      "#menu second\nmenuitem Back #endconv\n#end\n"
      "#node other\n\\other node\n#end\n";
  struct Case {
    std::uint8_t choice;
    Lines after;  // what follows the first menu
  };
  const Case cases[] = {
      {1, {"text: other node"}},
      {2, {"menu: [Back]"}},
      {3, {"text: other node"}},
      {4, {}},
      {5, {}},
      {0, {}},
      {9, {}},  // no item with that number
  };
  for (const Case& c : cases) {
    transcript.clear();
    // main has no text line, so its entry comes before the menu in each case.
    Lines expected{"(no text)", "menu: [Plain word] [Menu] [Node] [Nothing] [Other]"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    // The second answer, 1, is for choice 2 alone, which opens another menu and takes its "Back".
    // In the other cases it is left over, and the next Play replaces it.
    EXPECT_EQ(Play(file, {c.choice, 1}), expected) << "choice " << int(c.choice);
  }
}

// The runner's state belongs to each conversation: a second one starts
// afresh while the first keeps where it stopped.
TEST_F(Runner, EachConversationKeepsItsOwnStepAndTarget) {
  TextList kinds;
  RegisterTalkKeywords(kinds);
  LoadDefText(tree_, kinds,
              "#node main\ncallmenu ask\n#end\n#node other\ncallnode elsewhere\n#end\n");
  Conversation first(tree_, kRecorder);
  Conversation second(tree_, kRecorder);
  // RunNode carries out one node and notes its jump without following it, so it does not matter
  // that the tree has no menu "ask" and no node "elsewhere".
  first.RunNode("main");
  second.RunNode("other");
  EXPECT_EQ(first.step(), CallMenu);
  EXPECT_EQ(first.target(), "ask");
  EXPECT_EQ(second.step(), CallNode);
  EXPECT_EQ(second.target(), "elsewhere");
  // Extra blanks before the target are skipped, and it ends at the next blank: "more" is dropped.
  first.RunMenuAction("callnode  next  more");
  EXPECT_EQ(first.step(), CallNode);
  EXPECT_EQ(first.target(), "next");
  first.RunMenuAction("endconv");
  EXPECT_EQ(first.step(), CallNode) << "another word changes nothing";
}

TEST_F(Runner, MissingNodesAndMenusEndTheConversation) {
  // A run starts at "main". A node that is not found is shown as an empty text, and then the
  // conversation ends.
  EXPECT_EQ(Play("#node start\n\\never shown\n#end\n"), (Lines{"(no text)"}));
  transcript.clear();
  // A missing menu is still offered, with no items, so the answer 1 finds nothing to choose.
  EXPECT_EQ(Play("#node main\ncallmenu nowhere\n#end\n", {1}), (Lines{"(no text)", "menu:"}));
  transcript.clear();
  EXPECT_EQ(Play("#node main\n\\a\ncallnode nowhere\n#end\n"), (Lines{"text: a", "(no text)"}));
}

TEST_F(Runner, FirstNodeOfTwoWithTheSameNameIsUsed) {
  EXPECT_EQ(Play("#node main\n\\first\n#end\n#node main\n\\second\n#end\n"),
            (Lines{"text: first"}));
}

TEST_F(Runner, QuotedNameAfterCallnodeMatchesNoNode) {
  // The first entry is main, which has no text; the second is the failed search for the name with
  // its quotes.
  EXPECT_EQ(Play("#node main\ncallnode \"next\"\n#end\n#node next\n\\reached\n#end\n"),
            (Lines{"(no text)", "(no text)"}));
}

TEST_F(Runner, IfAsFirstLineIsNotCarriedOutButAfterATextLineItIs) {
  EvaluateText("door = 1");
  // Neither branch shows: the whole block is passed over, not taken as false, which would have
  // given "shut".
  EXPECT_EQ(Play("#node main\n#if door\n\\open\n#else\n\\shut\n#endif\n\\after\n#end\n"),
            (Lines{"text: after"}));
  transcript.clear();
  EXPECT_EQ(Play("#node main\n\\before\n#if door\n\\open\n#else\n\\shut\n#endif\n\\after\n#end\n"),
            (Lines{"text: before", "text: open", "text: after"}));
}

TEST_F(Runner, ExprLinesChangeWhatALaterNodeShows) {
  const char* file =
      "#node main\n"
      "\\Hello.\n"
      "_expr visits = visits + 1\n"
      "callnode count\n"
      "#end\n"
      "#node count\n"
      "\\Counting:\n"
      "#if visits == 1\n\\first visit\n#elsif visits == 2\n\\second visit\n#endif\n"
      "#end\n";
  // visits has not been set, and counts as 0, so the first run makes it 1. Play does not reset the
  // script engine, so the second run makes it 2. The #if in "count" works because a text line
  // stands before it.
  EXPECT_EQ(Play(file), (Lines{"text: Hello.", "text: Counting:", "text: first visit"}));
  transcript.clear();
  EXPECT_EQ(Play(file), (Lines{"text: Hello.", "text: Counting:", "text: second visit"}));
}

TEST_F(Runner, BuildLinesMakeTextAndJumps) {
  // The string that _build makes is carried out as a line of the node: one starting with a
  // backslash is text, and "callnode rich" is a jump.
  const char* file =
      "#node main\n"
      "\\Gold:\n"
      "_build \"\\You have \" + ToIntStr(gold) + \" coins.\"\n"
      "_build \"callnode \" + target\n"
      "#end\n"
      "#node rich\n\\Rich!\n#end\n";
  EvaluateText("gold = 42");
  EvaluateText("target = \"rich\"");
  EXPECT_EQ(Play(file), (Lines{"text: Gold:", "text: You have 42 coins.", "text: Rich!"}));
}

TEST_F(Runner, LoadTalkFileReadsAFile) {
  LoadTalkFile(tree_, TEST_FIXTURES "/guard.tlk");
  // With no answers set, RecordMenu gives 0 and the run stops after the first menu.
  RunConversation(tree_, kRecorder);
  EXPECT_EQ(transcript, (Lines{"text: Halt! Who goes there?", "menu: [A friend] [Nobody]"}));
}

}  // namespace
