// Tests of the texts stored in definition lines, against the ShortString of
// the same limit, which cuts in the same places.
#include "deffile/compacttext.h"

#include <gtest/gtest.h>

#include <string>

#include "common/shortstring.h"

namespace {

TEST(CompactTextTest, EveryAssignmentCutsAsAShortStringDoes) {
  constexpr std::size_t kLimit = 64;
  // Lengths around the limit, texts of equal length one after the other
  // (which reuse the bytes held), and empty texts between them.
  const std::size_t lengths[] = {0,          1,   2,   2, kLimit - 1, kLimit, kLimit,
                                 kLimit + 1, 255, 300, 0, 5,          0};
  CompactText<kLimit> compact;
  char fill = 'a';
  for (std::size_t length : lengths) {
    std::string text(length, fill++);
    compact = text;
    ShortString<kLimit> reference(text);
    EXPECT_EQ(compact.view(), reference.view()) << length;
    EXPECT_EQ(compact.size(), reference.size()) << length;
    EXPECT_EQ(compact.empty(), reference.empty()) << length;
    EXPECT_EQ(compact.str(), reference.str()) << length;
    if (!compact.empty()) {
      EXPECT_EQ(compact[compact.size() - 1], fill - 1) << length;
    }
  }
}

TEST(CompactTextTest, APartOfItsOwnTextCanBeAssigned) {
  CompactText<8> text;
  text = "abcdefghij";
  EXPECT_EQ(text, "abcdefgh");
  text = text.view();
  EXPECT_EQ(text, "abcdefgh");
  text = text.view().substr(2);
  EXPECT_EQ(text, "cdefgh");
  text = text.view().substr(0, 3);
  EXPECT_EQ(text, "cde");
  text = text.view().substr(3);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.view(), std::string_view());
}

}  // namespace
