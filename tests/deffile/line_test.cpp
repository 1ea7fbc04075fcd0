// Tests of line splitting, the token rule, block kinds and classification.
#include <gtest/gtest.h>

#include <string>

#include "deffile/defline.h"
#include "deffile/formats.h"

namespace {

// Checks the functions that take a definition line apart and name its kind, calling them directly
// on short texts with no file loaded. NextToken, StripIndent and SplitComment shorten the Str255
// they are given, so the tests compare both the returned part and what is left in the argument.
// The later tests split slash-separated kinds into their parts and then match keys against a whole
// list of such kinds. Nothing is shared between the tests, and the table-driven ones print the
// failing row's input.
struct TokenCase {
  const char* text;
  const char* token;
  const char* rest;
};

TEST(NextToken, CutsTokensAndTheirSeparators) {
  // A word takes one following separator with it, so "Width = 320" leaves "= 320", while a number
  // or a quoted text leaves what follows untouched, as " apples" shows. A quoted token keeps its
  // opening quote and loses the closing one. Bytes outside ASCII count as separators: in the last
  // row the first is skipped and the second is dropped after "t".
  const TokenCase cases[] = {
      {"Width 320", "Width", "320"},
      {"Width=320", "Width", "320"},
      {"Width = 320", "Width", "= 320"},
      {"a-b+c rest", "a-b+c", "rest"},
      {"-5x", "-5", "x"},
      {"+", "+", ""},
      {"42 apples", "42", " apples"},
      {"\"MAP1.MAP\" next", "\"MAP1.MAP", " next"},
      {"\"open to the end", "\"open to the end", ""},
      {"#map big", "#map", "big"},
      {"#", "#", ""},
      {"\\Hello there", "\\", "Hello there"},
      {"(1,2)", "(", "1,2)"},
      {"// all of it", "// all of it", ""},
      {"/x rest", "/", " rest"},
      {"  ..;: MAP1.DEF", "MAP1", "DEF"},
      {" \t=.;", "", ""},
      {"", "", ""},
      {"\xE9t\xE9 x", "t", " x"},
  };
  for (const TokenCase& c : cases) {
    Str255 text(c.text);
    Str255 token = NextToken(text);
    EXPECT_EQ(token.str(), c.token) << "text: " << c.text;
    EXPECT_EQ(text.str(), c.rest) << "text: " << c.text;
  }
}

TEST(StripIndent, CountsTabsAndSpacesAndRemovesThem) {
  Str255 line("\t  \tWidth 320");
  // With a tab counted as 4 columns, tab, two spaces, tab make 4 + 1 + 1 + 4 = 10.
  EXPECT_EQ(StripIndent(line, 4), 10);
  EXPECT_EQ(line.str(), "Width 320");

  Str255 blank("    ");
  EXPECT_EQ(StripIndent(blank, 4), 4);
  EXPECT_TRUE(blank.empty());

  Str255 wide(std::string(255, '\t'));
  // The width is kept in 16 bits and wraps: 255 * 300 = 76500, and 76500 - 65536 = 10964.
  EXPECT_EQ(StripIndent(wide, 300), static_cast<std::uint16_t>((255 * 300) & 0xFFFF));
}

TEST(SplitComment, KeepsWhatStandsBeforeTheFirstMarker) {
  Str255 line("Width 320 // wide // really");
  EXPECT_EQ(SplitComment(line).str(), " wide // really");
  EXPECT_EQ(line.str(), "Width 320 ");

  Str255 none("Width 320");
  EXPECT_TRUE(SplitComment(none).empty());
  EXPECT_EQ(none.str(), "Width 320");

  // The marker is removed even when nothing follows it, so an empty result does not tell a bare
  // marker from a line without one.
  Str255 bare("Word //");
  EXPECT_TRUE(SplitComment(bare).empty());
  EXPECT_EQ(bare.str(), "Word ");
}

TEST(BlockKind, SplitsIntoOpenerMiddlesAndCloser) {
  // The first slash ends the opener and the last one starts the closer; whatever lies between is
  // the middle part, slashes included, so "a/b/c/d" gives "b/c". Without a slash the whole text is
  // the opener.
  struct Case {
    const char* kind;
    const char* opener;
    const char* middles;
    const char* closer;
  } cases[] = {
      {"#map/#end", "#map", "", "#end"},
      {"#if/#elsif,#else/#endif", "#if", "#elsif,#else", "#endif"},
      {"Width", "Width", "", ""},
      {"a/b/c/d", "a", "b/c", "d"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOpener(c.kind).str(), c.opener) << c.kind;
    EXPECT_EQ(KindMiddles(c.kind).str(), c.middles) << c.kind;
    EXPECT_EQ(KindCloser(c.kind).str(), c.closer) << c.kind;
  }
}

TEST(IsOneOf, ComparesWholeTokensExactly) {
  EXPECT_TRUE(IsOneOf("#else", "#elsif,#else"));
  EXPECT_TRUE(IsOneOf("#elsif", "#elsif,#else"));
  EXPECT_FALSE(IsOneOf("#els", "#elsif,#else"));
  EXPECT_FALSE(IsOneOf("#Else", "#elsif,#else"));
  // The list "," has only empty entries, yet an empty token must not match one of them; otherwise
  // a line without a key could pass for a block's middle.
  EXPECT_FALSE(IsOneOf("", ","));
  EXPECT_FALSE(IsOneOf(",", "a,b"));
  EXPECT_FALSE(IsOneOf("x", ""));
}

TEST(ClassifyLine, DirectivesFirstThenKindsInListOrder) {
  const TextList kinds{"#map/#end", "Width",
                       "#if/#else/#fi",  // cannot take the directives over
                       "#menu/#sep/#end"};
  struct Case {
    const char* key;
    LineClass lineClass;
    const char* spec;
  } cases[] = {
      {"#if", IfLine, "#if/#elsif,#else/#endif"},
      {"#elsif", ElseLine, "#if/#elsif,#else/#endif"},
      {"#else", ElseLine, "#if/#elsif,#else/#endif"},
      {"#endif", EndIfLine, "#if/#elsif,#else/#endif"},
      {"#while", WhileLine, "#while/#endwhile"},
      {"#endwhile", EndWhileLine, "#while/#endwhile"},
      {"_expr", ExprLine, "_expr"},
      {"_build", BuildLine, "_build"},
      {"", EmptyLine, ""},
      {"#map", BlockOpen, "#map/#end"},
      {"#end", BlockClose, "#map/#end"},  // the first kind naming it
      {"Width", KeywordLine, "Width"},
      {"#fi", BlockClose, "#if/#else/#fi"},
      {"#sep", BlockMiddle, "#menu/#sep/#end"},
      {"#menu", BlockOpen, "#menu/#sep/#end"},
      {"width", PlainLine, ""},
      {"Height", PlainLine, ""},
  };
  for (const Case& c : cases) {
    LineKind kind = ClassifyLine(c.key, kinds);
    // The spec is dereferenced for every row, so a key that no kind names must still get a valid
    // pointer, to an empty text. "width" is such a key, because case counts.
    EXPECT_EQ(kind.lineClass, c.lineClass) << c.key;
    EXPECT_EQ(kind.spec->str(), c.spec) << c.key;
  }
}

TEST(TextList, KeepsOrderEmptyTextsAndCutsAt255Bytes) {
  TextList list;
  list.emplace_back("a");
  list.emplace_back(std::string(300, 'b'));
  list.emplace_back("");
  list.emplace_back("a");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], "a");
  EXPECT_EQ(list[1].str(), std::string(255, 'b'));
  EXPECT_TRUE(list[2].empty());
  EXPECT_EQ(list[3], "a");
  // The list holds four texts here; appending the seven talk kinds would give eleven, so the size
  // tells replacing from appending.
  RegisterBlockKinds(list, kTalkBlockKinds);
  ASSERT_EQ(list.size(), 7u) << "registering replaces what the list held";
  EXPECT_EQ(list.front(), "#node/#end");
  EXPECT_EQ(list.back(), "menuitem");
}

}  // namespace
