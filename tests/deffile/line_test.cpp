// Tests of line splitting, the token rule, block kinds and classification.
#include <gtest/gtest.h>

#include <string>

#include "deffile/defline.h"

namespace {

struct TokenCase {
  const char* text;
  const char* token;
  const char* rest;
};

TEST(NextToken, CutsTokensAndTheirSeparators) {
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
  EXPECT_EQ(StripIndent(line, 4), 10);
  EXPECT_EQ(line.str(), "Width 320");

  Str255 blank("    ");
  EXPECT_EQ(StripIndent(blank, 4), 4);
  EXPECT_TRUE(blank.empty());

  Str255 wide(std::string(255, '\t'));
  EXPECT_EQ(StripIndent(wide, 300), static_cast<std::uint16_t>((255 * 300) & 0xFFFF));
}

TEST(SplitComment, KeepsWhatStandsBeforeTheFirstMarker) {
  Str255 line("Width 320 // wide // really");
  EXPECT_EQ(SplitComment(line).str(), " wide // really");
  EXPECT_EQ(line.str(), "Width 320 ");

  Str255 none("Width 320");
  EXPECT_TRUE(SplitComment(none).empty());
  EXPECT_EQ(none.str(), "Width 320");

  Str255 bare("Word //");
  EXPECT_TRUE(SplitComment(bare).empty());
  EXPECT_EQ(bare.str(), "Word ");
}

TEST(BlockKind, SplitsIntoOpenerMiddlesAndCloser) {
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
  EXPECT_FALSE(IsOneOf("", ","));
  EXPECT_FALSE(IsOneOf(",", "a,b"));
  EXPECT_FALSE(IsOneOf("x", ""));
}

TEST(ClassifyLine, DirectivesFirstThenKindsInListOrder) {
  TextList kinds;
  AppendText(kinds, "#map/#end");
  AppendText(kinds, "Width");
  AppendText(kinds, "#if/#else/#fi");  // cannot take the directives over
  AppendText(kinds, "#menu/#sep/#end");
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
    EXPECT_EQ(kind.lineClass, c.lineClass) << c.key;
    EXPECT_EQ(kind.spec->str(), c.spec) << c.key;
  }
}

TEST(TextList, AppendsFindsAndReleases) {
  TextList list;
  EXPECT_EQ(FindText(list, "a"), nullptr);
  TextEntry* a = AppendText(list, "a");
  TextEntry* b = AppendText(list, std::string(300, 'b'));
  AppendText(list, "a");
  EXPECT_EQ(list.first, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->text.size(), 255u);
  EXPECT_EQ(FindText(list, "a"), a);
  EXPECT_EQ(FindText(list, "A"), nullptr);
  ReleaseTextList(list);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  AppendText(list, "left for the destructor");
}

}  // namespace
