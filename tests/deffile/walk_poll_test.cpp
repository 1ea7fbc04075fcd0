// The walk's poll hook: called now and then from inside long walks, and
// able to end a file's endless loop by throwing.
#include <string>
#include <vector>

#include "tests/deffile/deffile_fixture.h"

namespace {

using Lines = std::vector<std::string>;

int polls = 0;
void CountPoll() { ++polls; }

struct Stop {};
void StopPoll() { throw Stop{}; }

class WalkPollTest : public DefFileTest {
 protected:
  ~WalkPollTest() override { SetWalkPoll(nullptr); }
};

TEST_F(WalkPollTest, TheHookIsCalledOncePer1024Directives) {
  // 1 + 10,241 + 2 * 10,240 = 30,722 directives: 30 polls, or 29 when the
  // count of earlier walks stood just past a poll.
  LoadText("#block\n_expr n = 0\n#while n < 10240\n_expr n = n + 1\n#endwhile\n#end\n");
  polls = 0;
  SetWalkPoll(CountPoll);
  RunBody(Top(0));
  EXPECT_EQ(EvaluateText(Str255("n")), Str255("10240.00"));
  EXPECT_GE(polls, 29);
  EXPECT_LE(polls, 30);
}

TEST_F(WalkPollTest, AThrowingHookEndsAnEndlessLoopAndTheTreeWalksOnAfterwards) {
  LoadText("#block\n#while 1\n_expr n = 1\n#endwhile\n#end\n#block\n_expr m = 2\n#end\n");
  SetWalkPoll(StopPoll);
  EXPECT_THROW(RunBody(Top(0)), Stop);
  EXPECT_EQ(EvaluateText(Str255("n")), Str255("1.00"));  // the loop ran
  EXPECT_EQ(WalkAfter(&RootLine), Lines{});           // RunBody let go of the tree
  SetWalkPoll(nullptr);
  RunBody(Top(1));
  EXPECT_EQ(EvaluateText(Str255("m")), Str255("2.00"));
}

}  // namespace
