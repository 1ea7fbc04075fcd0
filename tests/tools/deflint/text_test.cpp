// deflint over a game's text and translations: in a UTF-8 game each
// character its code page lacks and each malformed byte is found at its
// file, line and column; Encoding and CodePage values the engine does not
// know; MESSAGES.TXT keys that name no word; and each translated talk file
// against the game's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/hostile/child_run.h"
#include "tests/temp_folder.h"

namespace {

// Runs the built deflint program on a throwaway copy of the starter game and compares what it
// prints with the text wanted. Each test spoils a few files of its copy, starts the program as a
// child process through Lint, then checks the messages and in some tests the exit status. The line
// numbers wanted count lines of the starter's own files as well as those the test inserts, so a
// change to the starter game can shift them.
const std::string kDeflint = std::string(BUILD_ROOT) + "/tools/deflint";
const std::string kStarter = std::string(BUILD_ROOT) + "/game/starter";

// With no arguments the program checks the whole game in the child's folder, and the messages name
// files relative to that folder.
ChildRun Lint(const TempFolder& game) {
  ChildSetup setup;
  setup.folder = game.str();
  return RunChild({kDeflint}, setup);
}

// GoogleTest builds a new fixture object for each test, so the copy made in SetUp is fresh and no
// test sees another's edits.
class TextLint : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(kStarter, game_.path(), std::filesystem::copy_options::recursive);
  }
  // Only the first occurrence changes. If `from` is absent, the assertion leaves this helper
  // before the write, so the file stays as it was and the failure names the missing text.
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = game_.Read(file);
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    game_.Write(file, text.replace(at, from.size(), to));
  }
  TempFolder game_{"textlint"};
};

TEST_F(TextLint, CharactersOutsideTheCodePageAndMalformedUtf8AtTheirLines) {
  Replace("MAP1.DEF", "    Width 20", "    Encoding \"UTF-8\"\n    Width 20");
  // Columns count characters, not bytes: ü and ß take two bytes each, yet Ł is the 12th character
  // of the line. Both are in code page 437, as is ó, so they give no message. The byte 0xC3 opens
  // a two-byte sequence, and "(" cannot continue it.
  Replace("FRIEND.TLK", "\\Hello! This is your game.", "\\Grüße aus Łódź! \xC3(");
  game_.Write("MESSAGES.TXT", "GameSaved = Gespeichert €\n");
  ChildRun run = Lint(game_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "FRIEND.TLK:4: column 12: the character \"Ł\" (U+0141) is not in code page 437, so "
            "it shows as ?\n"
            "FRIEND.TLK:4: column 15: the character \"ź\" (U+017A) is not in code page 437, so "
            "it shows as ?\n"
            "FRIEND.TLK:4: column 18: malformed UTF-8 (byte 0xC3), so it shows as ?\n"
            "MESSAGES.TXT:1: column 25: the character \"€\" (U+20AC) is not in code page 437, so "
            "it shows as ?\n");
  // deflint FILE reads the file as the game beside it writes its text.
  ChildSetup setup;
  setup.folder = game_.str();
  ChildRun one = RunChild({kDeflint, "FRIEND.TLK"}, setup);
  // The length of the talk file's messages in the full run, up to where MESSAGES.TXT begins, marks
  // the part that must be equal in both outputs.
  EXPECT_EQ(one.output.substr(0, run.output.find("MESSAGES.TXT")),
            run.output.substr(0, run.output.find("MESSAGES.TXT")));
  // In code page 852 the Polish letters are there.
  Replace("MAP1.DEF", "    Width 20", "    CodePage 852\n    Width 20");
  run = Lint(game_);
  // A changed code page decides only which characters can be shown; the malformed byte is no
  // character in any page, so its message must remain.
  EXPECT_EQ(run.output.find("U+0141"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("malformed UTF-8 (byte 0xC3)"), std::string::npos) << run.output;
}

TEST_F(TextLint, SettingsAndWordsTheEngineDoesNotKnow) {
  Replace("MAP1.DEF", "    Width 20", "    Encoding \"Latin-1\"\n    CodePage 1252\n    Width 20");
  game_.Write("MESSAGES.TXT", "// my words\nGameSaved = Saved!\nGameSavd = Saved!\nno line\n");
  ChildRun run = Lint(game_);
  EXPECT_EQ(run.output,
            "MAP1.DEF:4: Encoding \"Latin-1\" is no encoding the engine knows (only \"UTF-8\"), "
            "so the game's text is read as bytes of its code page\n"
            "MAP1.DEF:5: CodePage 1252 is no code page the engine has (437, 850, 852 or 866), "
            "so it takes 437\n"
            "MESSAGES.TXT:3: \"GameSavd\" is no word of the engine, so it says nothing\n"
            "MESSAGES.TXT:4: the line is not \"KEY = text\", so it says nothing\n");
}

TEST_F(TextLint, TranslatedTalkFilesAgainstTheGamesOwn) {
  std::filesystem::create_directories(game_.path() / "lang/de");
  game_.Write("lang/de/FRIEND.TLK",
              "#node main\n\\Hallo!\ncallmenu frage\n#end\n\n"
              "#menu frage\nmenuitem Weiter next\nmenuitem \"Tschüss\" #endconv\n#end\n\n"
              "#node extra\n\\Nie gesehen.\ncallnode nirgends\n#end\n");
  game_.Write("lang/de/MESSAGES.TXT", "GameLoaded = Geladen.\nSoundAus = Ton aus.\n");
  // An exact copy of the game's own talk file must add nothing to the output.
  game_.Write("lang/de/WHAT.TLK", game_.Read("WHAT.TLK"));
  ChildRun run = Lint(game_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "lang/de/FRIEND.TLK:1: the translation lacks the menu \"ask\" of FRIEND.TLK (line 9), "
            "so the conversation ends there in this language\n"
            "lang/de/FRIEND.TLK:1: the translation lacks the node \"next\" of FRIEND.TLK (line "
            "14), so the conversation ends there in this language\n"
            "lang/de/FRIEND.TLK:6: the menu \"frage\" is not in FRIEND.TLK, so nothing of the "
            "game's own leads here\n"
            "lang/de/FRIEND.TLK:7: \"menuitem\" leads to the node \"next\", which the file does "
            "not have, so the conversation ends there\n"
            "lang/de/FRIEND.TLK:11: the node \"extra\" is not in FRIEND.TLK, so nothing of the "
            "game's own leads here\n"
            "lang/de/FRIEND.TLK:13: \"callnode\" leads to the node \"nirgends\", which the file "
            "does not have, so the conversation ends there\n"
            "lang/de/MESSAGES.TXT:2: \"SoundAus\" is no word of the engine, so it says nothing\n");
}

}  // namespace
