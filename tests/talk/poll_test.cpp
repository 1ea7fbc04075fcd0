// The presentation's poll: called on every jump, so that nodes jumping to
// each other without a key to wait for can still be stopped.
#include <gtest/gtest.h>

#include "script/engine.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"

namespace {

constexpr int kStopAt = 1000;
int shown = 0;
int polls = 0;

void CountShown(const TextList& /*lines*/) { ++shown; }

struct Stop {};
void StopAtLimit() {
  if (++polls == kStopAt) throw Stop{};
}

TEST(TalkPoll, AThrowingHookEndsNodesThatJumpToEachOther) {
  ResetScriptEngine();
  TextList kinds;
  RegisterTalkKeywords(kinds);
  DefTree tree;
  LoadDefText(tree, kinds, "#node main\ncallnode other\n#end\n#node other\ncallnode main\n#end\n");
  EXPECT_THROW(RunConversation(tree, {CountShown, ChooseOnConsole, StopAtLimit}), Stop);
  EXPECT_EQ(polls, kStopAt);
  EXPECT_EQ(shown, kStopAt);  // "main", then one node after each poll but the last
}

}  // namespace
