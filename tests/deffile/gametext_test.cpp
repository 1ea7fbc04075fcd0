// How the game's text is written: the scan of the first map's raw lines for
// Encoding and CodePage, and a UTF-8 file's lines turned into the code
// page's bytes before they are cut.
#include "deffile/gametext.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/deffile/deffile_fixture.h"
#include "tests/temp_folder.h"

namespace {

TEST(TextSettingsScan, FindsTheFirstSettingsOfTheMapBlockAndCarriesNothingOut) {
  struct Row {
    std::string text;
    TextSettings settings;
    std::size_t encodingLine, codePageLine;
  } rows[] = {
      {"#map\n    Width 3\n    Encoding \"UTF-8\"\n    CodePage 852\n#end\n", {true, 852}, 3, 4},
      {"#map\nEncoding UTF-8 // the editor's\n#end\n", {true, 437}, 2, 0},
      {"#map\n\tEncoding \"utf-8\"\n\tCodePage $352\n#end\n", {true, 850}, 2, 3},
      {"\xEF\xBB\xBF#map\nEncoding \"UTF-8\"\n#end\n", {true, 437}, 2, 0},
      {"#map\nEncoding \"Latin-1\"\nEncoding \"UTF-8\"\nCodePage 1252\n#end\n", {false, 437}, 2, 4},
      // Inside an actor, after the block, or before it: not the map's.
      {"Encoding \"UTF-8\"\n#map\n#actor\nCodePage 866\n#end\n#end\nCodePage 850\n",
       {false, 437},
       0,
       0},
      // A directive is not carried out: the setting below it counts.
      {"#map\n#if 0\nCodePage 866\n#endif\n_expr x = ToStr(1)\n#end\n", {false, 866}, 0, 3},
      {"#map\n    Width 3\n#end\n", {false, 437}, 0, 0},
      {"", {false, 437}, 0, 0},
  };
  for (const Row& row : rows) {
    TextSettingLines found = ScanTextSettings(row.text);
    EXPECT_EQ(found.settings, row.settings) << row.text;
    EXPECT_EQ(found.encodingLine, row.encodingLine) << row.text;
    EXPECT_EQ(found.codePageLine, row.codePageLine) << row.text;
  }
  TextSettingLines found = ScanTextSettings("#map\nEncoding \"Latin-1\"\nCodePage 12x\n#end\n");
  EXPECT_EQ(found.encoding, "Latin-1");
  EXPECT_EQ(found.codePage, "12x");
}

class GameTextLoad : public DefFileTest {
 protected:
  ~GameTextLoad() override { SetGameText({}); }
  TempFolder folder_{"gametext"};
};

// The line is turned into bytes first, so that its 266 bytes of UTF-8
// become 136 and its comment is kept; read as bytes, the line is cut at
// 255 and the comment lost.
TEST_F(GameTextLoad, AUtf8LineBecomesCodePageBytesBeforeItIsCut) {
  std::string umlauts;
  for (int i = 0; i < 130; ++i) umlauts += "ä";
  std::string file = folder_ / "LONG.DEF";
  WriteFile(file, "k " + umlauts + " //c\nnext \xC5\x82\n");
  std::vector<codepage::Fault> faults;
  SetGameText({true, 437});
  LoadDefFile(tree_, kinds_, file, FileOrigin::kGame, &faults);
  ASSERT_NE(Top(1), nullptr);
  EXPECT_EQ(Top(0)->comment.str(), "c");
  EXPECT_EQ(Top(0)->value.str(), std::string(128, '\x84'));
  EXPECT_EQ(Top(1)->value.str(), "?");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].line, 2u);
  EXPECT_EQ(faults[0].column, 6u);

  SetGameText({});
  LoadDefFile(tree_, kinds_, file);
  EXPECT_EQ(Top(0)->comment.str(), "");
  EXPECT_EQ(Top(1)->value.str(), "\xC5\x82");
}

}  // namespace
