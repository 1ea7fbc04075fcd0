// The keys of each format's blocks and its registered kinds name the same
// words, so that a key added to a reader's kinds is known to deflint too.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "deffile/defline.h"
#include "deffile/formats.h"
#include "lint/deflint_keys.h"

namespace {

// The openers of the format's kinds: the keys its readers look for.
std::set<std::string> KindOpeners(const DefFormat& format) {
  std::set<std::string> words;
  for (std::string_view kind : format.kinds) {
    Str255 rest = KindOpener(kind);
    for (Str255 word = NextToken(rest); !word.empty(); word = NextToken(rest))
      words.insert(word.str());
  }
  return words;
}

TEST(FormatKeys, EveryBlockKeyIsAKindAndEveryKindAKeyOfSomeBlock) {
  for (const char* name : {"map", "talk", "skin"}) {
    SCOPED_TRACE(name);
    const DefFormat& format = *FindFormat(name);
    std::set<std::string> keys;
    for (const DefBlockKeys& block : format.blockKeys) {
      for (std::string_view key : block.keys) keys.emplace(key);
    }
    std::set<std::string> kinds = KindOpeners(format);
    EXPECT_EQ(keys, kinds);
    for (const DefBlockKeys& block : format.blockKeys) {
      if (!block.opener.empty()) {
        EXPECT_TRUE(kinds.count(std::string(block.opener))) << block.opener;
      }
    }
  }
}

TEST(FormatKeys, TheNearestKeyIsSuggestedOnlyWhenItIsNear) {
  constexpr std::string_view kKeys[] = {"Width", "Height", "Layers", "TileSetFileName"};
  struct Case {
    std::string_view word, nearest;
  } const cases[] = {
      {"Heigth", "Height"},
      {"width", "Width"},
      {"Layer", "Layers"},
      {"TileSetFilename", "TileSetFileName"},
      {"TilesetFile", ""},
      {"Colour", ""},
      {"X", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestKey(c.word, kKeys), c.nearest) << c.word;
}

}  // namespace
