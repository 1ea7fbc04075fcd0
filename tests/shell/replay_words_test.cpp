// The engine's own words end to end: a game's MESSAGES.TXT puts its own
// words in the message window, in the game's encoding, with {file} for the
// file a note names; a game without one keeps the English words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/words.h"
#include "tests/run_command.h"
#include "tests/temp_folder.h"
#include "tests/world/world_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kConsoleFont = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

std::string Map(const std::string& settings) {
  return "#map\n" + settings +
         "    Width 20\n    Height 12\n"
         "    #actor\n        Class Player\n        X 160\n        Y 96\n        Sprite 0 0\n"
         "    #end\n#end\n";
}

class ReplayWords : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    WriteSheet("TILES1.PCX");
    ASSERT_EQ(RunCommand("'" BUILD_ROOT "/tools/fonttool' build " + std::string(kConsoleFont) +
                         " FONT.BIN 2>/dev/null")
                  .status,
              0);
    WriteText("WHAT.TLK", "#node main\n\\Hm.\n#end\n");
  }

  // The frame 300 ms after the key went down, in a game folder of its own
  // with the map and (unless empty) the messages file.
  static std::string Shot(const std::string& name, int key, const std::string& map,
                          const std::string& messages) {
    fs::create_directory(name);
    for (const char* file : {"TILES1.PCX", "FONT.BIN", "WHAT.TLK"})
      fs::copy_file(file, name + "/" + file);
    WriteText(name + "/MAP1.DEF", map);
    if (!messages.empty()) WriteText(name + "/MESSAGES.TXT", messages);
    WriteText(name + ".keys",
              "500 down " + std::to_string(key) + "\n600 up " + std::to_string(key) + "\n");
    EXPECT_EQ(RunReplay("--keys " + name + ".keys --until 900 --snap 800=" + name + ".png " + name,
                        name + ".err"),
              0)
        << FileText(name + ".err");
    return FileText(name + ".png");
  }
};

constexpr int kF5 = 0x3F, kF12 = 0x58, kM = 0x32;

// F5 says "Game saved." in English; a MESSAGES.TXT that gives it the words
// of M's note shows exactly M's note of a game without one.
TEST_F(ReplayWords, MessagesFileGivesTheWordsOfTheMessageWindow) {
  std::string saved = Shot("english", kF5, Map(""), "");
  std::string soundOff = Shot("mute", kM, Map(""), "");
  ASSERT_FALSE(saved.empty());
  EXPECT_NE(saved, soundOff);
  std::string own = Shot("own", kF5, Map(""),
                         "// the words of this game\n"
                         "GameLoaded = Geladen.\n"
                         "  GameSaved\t=   Sound off.  \r\n"
                         "NoSuchKey = Nothing\n"
                         "no equals sign here\n");
  EXPECT_EQ(own, soundOff);
  // A later line of a key wins.
  EXPECT_EQ(Shot("later", kF5, Map(""), "GameSaved = Sound on.\nGameSaved = Sound off.\n"),
            soundOff);
}

// The words are text of the game: in a UTF-8 game MESSAGES.TXT is UTF-8,
// and {file} names the file the note tells of.
TEST_F(ReplayWords, WordsAreInTheGamesEncodingAndNameTheirFile) {
  std::string utf8 =
      Shot("utf8", kF5, Map("    Encoding \"UTF-8\"\n"), "GameSaved = Spiel gespeichert, Grüße!\n");
  std::string bytes =
      Shot("bytes", kF5, Map(""), "GameSaved = Spiel gespeichert, Gr\x81\xE1\x65!\n");
  EXPECT_EQ(utf8, bytes);
  std::string shot = Shot("shot", kF12, Map(""), "ScreenshotTaken = Foto {file} ({file})\n");
  std::string same = Shot("same", kF5, Map(""), "GameSaved = Foto SHOT0001.PNG (SHOT0001.PNG)\n");
  EXPECT_EQ(shot, same);
}

TEST(Words, EveryWordHasAKeyAndEnglishAndKeysAreFoundByName) {
  for (const WordText& entry : kWords) {
    EXPECT_EQ(FindWord(entry.key), entry.word) << entry.key;
    EXPECT_FALSE(entry.english.empty()) << entry.key;
  }
  EXPECT_EQ(FindWord("gamesaved"), std::nullopt);
  Words words;
  words.Read("ScreenshotTaken = {file}: {file}\n");
  EXPECT_EQ(words.Text(Word::ScreenshotTaken, "{file}"), "{file}: {file}");
  EXPECT_EQ(words.Text(Word::GameSaved), "Game saved.");
}

}  // namespace
