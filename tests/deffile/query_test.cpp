// Tests of searches, settings, new blocks, saving and the listing of trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/fatal.h"
#include "common/fileio.h"
#include "deffile/defquery.h"
#include "deffile_fixture.h"

namespace {

// Checks searching, reading, changing, saving and listing definition trees, mostly on query.def,
// which is loaded anew for each test. A search starts with FindLine, which sets up a cursor, and
// goes on with FindAgain on that same cursor until it returns null. Searches, GetValue and
// SetValue also report through the shared FoundFlag, which the next such call overwrites, so it
// has to be checked right after the call it belongs to. Script variables set with EvaluateText
// decide which branches a search can see.
class QueryTest : public DefFileTest {
 protected:
  QueryTest() { Load("query.def"); }

  // The block found by a plain query on the top level.
  DefLine* Block(const char* query) {
    // The cursor ends with this call, so only the first match can be had here; a test that needs
    // FindAgain keeps its own.
    DefCursor cursor;
    return FindLine(cursor, tree_, query, false);
  }
};

std::string ReadText(const std::string& name) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(name, kDefFileLimit);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(QueryTest, PlainSearchMatchesKeyAndTrimmedValue) {
  DefCursor cursor;
  DefLine* first = FindLine(cursor, tree_, "#block main", false);
  ASSERT_TRUE(FoundFlag);
  EXPECT_EQ(first, Top(1));
  // The "mainland" block stands between the two matches and is passed over, because the whole
  // value has to agree and not just its beginning.
  DefLine* second = FindAgain(cursor);
  ASSERT_TRUE(FoundFlag);
  EXPECT_EQ(second->children.first->value, "third");
  EXPECT_EQ(FindAgain(cursor), nullptr);
  EXPECT_FALSE(FoundFlag);
  EXPECT_EQ(cursor.current, nullptr);

  // A query without a value matches the first line with that key, whatever its value.
  EXPECT_EQ(Block("#block"), Top(1));
  EXPECT_EQ(Block("#block   mainland  ")->children.first->value, "second");
  EXPECT_EQ(Block("#block mai"), nullptr);
  EXPECT_EQ(Block("#Block main"), nullptr);
  // Without the numbered flag values are compared as text, so "7" does not find "007".
  EXPECT_EQ(Block("#block 7"), nullptr);
}

TEST_F(QueryTest, NumberedSearchComparesWholeNumbers) {
  DefCursor cursor;
  EXPECT_EQ(FindLine(cursor, tree_, "#block 7", true)->value, "007");
  EXPECT_EQ(FindLine(cursor, tree_, "#block +07", true)->value, "007");
  // 65541 and 5 agree in their low 16 bits.
  EXPECT_EQ(FindLine(cursor, tree_, "#block 5", true)->value, "+5");
  // 65541 is 65536 + 5, and the text after the number does not prevent the match.
  EXPECT_EQ(FindAgain(cursor)->value, "65541 extra");
  EXPECT_EQ(FindAgain(cursor), nullptr);
  // A wanted value that is no number matches only values that are none.
  EXPECT_EQ(FindLine(cursor, tree_, "#block word", true)->value, "main");
  EXPECT_EQ(FindAgain(cursor)->value, "mainland");
  EXPECT_EQ(FindLine(cursor, tree_, "#block", true), Top(1));
}

TEST_F(QueryTest, BlockInAFalseBranchIsFoundOnceTheConditionHolds) {
  DefLine* top = Block("#block top");
  DefCursor cursor;
  EXPECT_EQ(FindLine(cursor, top->children, "#sub", false), nullptr);
  // Conditions are evaluated during the search and not at loading, so the same tree gives a
  // different answer once the variable is set.
  EvaluateText("show = 1");
  DefLine* hidden = FindLine(cursor, top->children, "#sub", false);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->value, "hidden");
}

TEST_F(QueryTest, IfFirstInABodyIsNeitherEvaluatedNorEntered) {
  DefLine* guarded = Block("#block guarded");
  EvaluateText("peek = 1");
  // Leaves a false result behind. It must come after the assignment, which leaves 1 itself; if the
  // search evaluated a condition that holds, the check below would see a true result.
  EvaluateText("0");
  DefCursor cursor;
  EXPECT_EQ(FindLine(cursor, guarded->children, "#sub", false), nullptr);
  EXPECT_FALSE(EvaluateBool("")) << "the condition was evaluated";
  EXPECT_EQ(FindLine(cursor, guarded->children, "#if", false), guarded->children.first);
}

TEST_F(QueryTest, GetValueGivesTheStoredValue) {
  DefLine* main = Top(1);
  EXPECT_EQ(GetValue(main, "Name"), "\"MAP1.MAP\"");
  EXPECT_EQ(GetValue(main, "Width"), "320 ");
  EXPECT_TRUE(FoundFlag);
  // Only the first token of the name is looked up; "and more" is ignored.
  EXPECT_EQ(GetValue(main, "Width and more"), "320 ");
  EXPECT_EQ(GetValue(main, "Empty"), "");
  // An empty value and a missing key both give an empty text, so only FoundFlag tells them apart.
  EXPECT_TRUE(FoundFlag);
  EXPECT_EQ(GetValue(main, "Missing"), "");
  EXPECT_FALSE(FoundFlag);
  EXPECT_EQ(GetValue(nullptr, "Width"), "");
  EXPECT_FALSE(FoundFlag);
}

TEST_F(QueryTest, SetValueReplacesOrCreatesBeforeTheCloser) {
  DefLine* main = Top(1);
  SetValue(main, "Width", std::string(200, '9'), false);
  EXPECT_TRUE(FoundFlag);
  EXPECT_EQ(GetValue(main, "Width").size(), kDefTextLength);

  SetValue(main, "Height", "200", false);
  EXPECT_FALSE(FoundFlag);
  GetValue(main, "Height");
  EXPECT_FALSE(FoundFlag);

  SetValue(main, "Height extra", "200", true);
  // The flag tells whether the key was there before the call, so it stays false even though the
  // line has now been created.
  EXPECT_FALSE(FoundFlag);
  EXPECT_EQ(GetValue(main, "Height"), "200");
  DefLine* added = main->children.first;
  while (added->next != main->children.last) added = added->next;
  EXPECT_EQ(added->key, "Height");
  EXPECT_EQ(added->level, 4);
  // Height is not among the fixture's kinds, so a loaded line with this key would be a PlainLine;
  // one created by SetValue is a KeywordLine all the same.
  EXPECT_EQ(added->lineClass, KeywordLine);
  EXPECT_EQ(added->parent, main);
  EXPECT_EQ(main->children.last->key, "#end");
  SetValue(nullptr, "Height", "1", true);
  EXPECT_FALSE(FoundFlag);
}

TEST_F(QueryTest, InsertSettingKeepsTheBodyClosed) {
  DefLine* only = Block("#block 007");
  DefLine* line = InsertSetting(only, "Name", "x", " note");
  EXPECT_EQ(only->children.first, line);
  // The new line goes in before the closer, which must remain the last child for the block to be
  // written out closed.
  EXPECT_EQ(line->next, only->children.last);
  EXPECT_EQ(only->children.last->key, "#end");
  EXPECT_EQ(line->comment, " note");

  DefLine* keyword = Block("#block main")->children.first;  // "Width": no body
  DefLine* alone = InsertSetting(keyword, "Sub", "1", "");
  EXPECT_EQ(keyword->children.first, alone);
  EXPECT_EQ(keyword->children.last, alone);
  EXPECT_EQ(alone->level, 8);
  EXPECT_EQ(InsertSetting(nullptr, "Sub", "1", ""), nullptr);
}

TEST_F(QueryTest, TextsGivenByCodeAreCutWhereTheyAreStored) {
  std::string key(100, 'k');
  std::string value(200, 'v');
  std::string comment(200, 'c');
  DefLine* line = InsertSetting(Top(1), key, value, comment);
  EXPECT_EQ(line->key, key.substr(0, kDefKeyLength));
  EXPECT_EQ(line->value, value.substr(0, kDefTextLength));
  EXPECT_EQ(line->comment, comment.substr(0, kDefTextLength));
  // The opener's text is split into key and value first and each part is cut to its own limit, so
  // an overlong key does not spill into the value.
  DefLine* open = AddBlock(tree_, key + " " + value, key, 0);
  EXPECT_EQ(open->key, key.substr(0, kDefKeyLength));
  EXPECT_EQ(open->value, value.substr(0, kDefTextLength));
  EXPECT_EQ(open->children.first->key, key.substr(0, kDefKeyLength));
}

TEST_F(QueryTest, AddBlockAppendsAnEmptyLineAndAClosedBlock) {
  DefTree tree;
  DefLine* open = AddBlock(tree, "#sub  new one", "#end", 2);
  AddBlock(tree, "#sub", "#end", 0);
  EXPECT_EQ(tree.first->lineClass, EmptyLine);
  // One space is taken as the separator and the second stays in the value, so writing key, space
  // and value restores both.
  EXPECT_EQ(open->value, " new one");
  EXPECT_EQ(open->children.first->lineClass, BlockClose);
  EXPECT_EQ(open->children.first->parent, open);
  // The level is the block's own plus 4: 2 + 4 = 6, the six spaces before Width in the text below.
  EXPECT_EQ(InsertSetting(open, "Width", "5", "")->level, 6);
  std::string text;
  WriteDefList(text, tree);
  EXPECT_EQ(text, "  \n  #sub  new one\n      Width 5\n  #end\n\n#sub\n#end\n");
}

TEST_F(QueryTest, SaveAndLoadRoundTripLeavesBuildSlotsOut) {
  std::filesystem::path dir = std::filesystem::path(BUILD_ROOT) / "tests" / "deffile" / "saved";
  std::filesystem::create_directories(dir);
  std::string first = (dir / "first.def").string();
  std::string second = (dir / "second.def").string();

  Load("roundtrip.def");
  DefLine* block = Top(1);
  // Without this walk the slot would hold nothing, and the save could not show that built lines
  // are left out.
  RunBody(block);  // the walk fills the build slot
  EXPECT_EQ(GetValue(block, "Name"), "\"MAP1.MAP\"");
  SaveDefFile(tree_, first);
  std::string expected = ReadText(TEST_FIXTURES "/roundtrip_saved.def");
  EXPECT_EQ(ReadText(first), expected);

  // Loading the saved file and saving it again must give the same bytes, which shows that a save
  // adds or loses nothing on each round.
  LoadDefFile(tree_, kinds_, first);
  RunBody(Top(1));
  SaveDefFile(tree_, second);
  EXPECT_EQ(ReadText(second), expected);
  EXPECT_FALSE(std::filesystem::exists(second + ".tmp"));
}

TEST_F(QueryTest, SaveIntoAMissingFolderIsFatal) {
  std::string name = BUILD_ROOT "/no such folder/out.def";
  EXPECT_THROW(SaveDefFile(tree_, name), FatalError);
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(QueryTest, DumpListsClassesLevelsAndBodies) {
  LoadText("#block b // c\n  Width 5\n  #if x\n    Name y\n  #endif\n  _build \"z\"\n#end\n");
  std::ostringstream out;
  DumpDefList(tree_, 0, out);
  // Each depth indents by 3. The body of a line that is no block is headed "bug!", as under #if.
  // The U line under _build comes from no line of the text: it is the build slot, which the
  // listing shows although saving leaves it out.
  EXPECT_EQ(out.str(),
            "B 0 - #block - b  -  c\n"
            ">block< ------------>\n"
            "   N 2 - Width - 5 - \n"
            "2 - #if - x - \n"
            "   >bug!< ------------->\n"
            "      N 4 - Name - y - \n"
            "2 - #endif -  - \n"
            "2 - _build - \"z\" - \n"
            "   >bug!< ------------->\n"
            "      U 0 -  -  - \n"
            "   E 0 - #end -  - \n");
}

TEST_F(QueryTest, DumpIndentationWrapsAtEightBits) {
  // The #block is left unclosed on purpose, so that #sub becomes its child and is listed one depth
  // further in.
  LoadText("#block\n#sub\n");
  std::ostringstream out;
  DumpDefList(tree_, 254, out);
  std::string text = out.str();
  EXPECT_EQ(text.substr(0, 256), std::string(254, ' ') + "B ");
  EXPECT_NE(text.find("\n B 0 - #sub"), std::string::npos);  // 254 + 3 wraps to 1
}

}  // namespace
