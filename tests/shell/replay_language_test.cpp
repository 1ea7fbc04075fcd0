// Translations end to end: engine-replay --lang de plays a game's lang/de/
// files in place of its own (talk files, the map definition, pictures, the
// engine's words) exactly as a copy of the game with those files over the
// originals; it never reads the environment for it; a language the game
// lacks plays its own files; Language tells the scripts the choice; and a
// save taken in one language loads in the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/run_command.h"
#include "tests/temp_folder.h"
#include "tests/world/world_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kConsoleFont = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

std::string Map(const std::string& title, int width = 20) {
  return "#map\n    Title \"" + title + "\"\n    Width " + std::to_string(width) +
         "\n    Height 12\n    SpriteSet_0 \"SPRITES.PCX\"\n"
         "    #actor\n        Class Player\n        X 160\n        Y 96\n        Sprite 0 0\n"
         "    #end\n#end\n";
}

// Space opens the conversation, Enter ends it, F5 saves and F9 loads.
constexpr const char* kKeys =
    "300 down 57\n400 up 57\n900 down 28\n1000 up 28\n"
    "1200 down 77\n1300 up 77\n2200 down 63\n2300 up 63\n2600 down 67\n2700 up 67\n";
constexpr const char* kSnaps = "--snap 700=talk.png --snap 2400=saved.png --snap 2900=loaded.png";

class ReplayLanguage : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    fs::create_directories("game/lang/de");
    WriteSheet("game/TILES1.PCX");
    WriteSheet("game/SPRITES.PCX", 100);
    ASSERT_EQ(RunCommand("'" BUILD_ROOT "/tools/fonttool' build " + std::string(kConsoleFont) +
                         " game/FONT.BIN 2>/dev/null")
                  .status,
              0);
    WriteText("game/MAP1.DEF", Map("Brook"));
    WriteText("game/WHAT.TLK", "#node main\n\\Hello, traveller.\n#end\n");
    // The translation: its words, its talk file, its own map definition
    // and a tile set of other colours, in the game's code page 437 bytes.
    WriteText("game/lang/de/WHAT.TLK", "#node main\n\\Gr\x81\xE1 Gott, Wanderer.\n#end\n");
    WriteText("game/lang/de/MESSAGES.TXT", "GameSaved = Gespeichert.\nGameLoaded = Geladen.\n");
    WriteText("game/lang/de/MAP1.DEF", Map("Bach"));
    WriteSheet("game/lang/de/TILES1.PCX", 50);
    WriteText("keys", kKeys);
  }

  // The snapshots of a run in the folder, with the options, keyed by name.
  static std::string Run(const std::string& folder, const std::string& options,
                         const std::string& environment = "") {
    fs::create_directories("shots/" + folder);
    std::string snaps = kSnaps;
    for (std::size_t at; (at = snaps.find("=")) != std::string::npos && snaps[at + 1] != 's';)
      snaps.replace(at, 1, "=shots/" + folder + "/");
    EXPECT_EQ(RunCommand(environment + " '" BUILD_ROOT "/tools/engine-replay' --keys keys " +
                         "--until 3000 " + snaps + " " + options + " " + folder + " 2>run.err")
                  .status,
              0)
        << FileText("run.err");
    return FileText("shots/" + folder + "/talk.png") + FileText("shots/" + folder + "/saved.png") +
           FileText("shots/" + folder + "/loaded.png");
  }

  // A copy of the game with the German files over its own.
  static void CopyGerman(const std::string& name) {
    fs::create_directory(name);
    for (const auto& file : fs::directory_iterator("game")) {
      if (file.is_regular_file()) fs::copy_file(file.path(), name / file.path().filename());
    }
    for (const auto& file : fs::directory_iterator("game/lang/de")) {
      fs::copy_file(file.path(), name / file.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }
};

TEST_F(ReplayLanguage, LangChoosesTheTranslationsFilesAsIfCopiedOverTheGames) {
  std::string german = Run("game", "--lang de");
  CopyGerman("copied");
  EXPECT_TRUE(german == Run("copied", ""));
  EXPECT_FALSE(german == Run("game", ""));
  EXPECT_EQ(FileText("run.err"), "");
}

TEST_F(ReplayLanguage, TheEnvironmentIsNotReadAndALanguageTheGameLacksGivesItsOwnFiles) {
  std::string own = Run("game", "");
  EXPECT_TRUE(Run("game", "", "LANGUAGE=de LC_ALL=de_DE.UTF-8 LC_MESSAGES=de_DE LANG=de_DE") ==
              own);
  EXPECT_TRUE(Run("game", "--lang fr") == own);
  EXPECT_EQ(FileText("run.err"),
            "engine-replay: the game has no translation fr (lang/fr/): it is played in its own\n");
  EXPECT_TRUE(Run("game", "--lang DE_at") == Run("game", "--lang de"));
}

TEST_F(ReplayLanguage, LanguageHoldsTheChoiceInAGameWithALangFolderOnly) {
  WriteText("game/WHAT.TLK", "#node main\n\\Language:\n_build \"\\[\" + Language + \"]\"\n#end\n");
  fs::remove("game/lang/de/WHAT.TLK");
  std::string german = Run("game", "--lang de"), own = Run("game", "");
  WriteText("game/WHAT.TLK", "#node main\n\\Language:\n\\[de]\n#end\n");
  EXPECT_TRUE(german == Run("game", "--lang de"));
  WriteText("game/WHAT.TLK", "#node main\n\\Language:\n\\[]\n#end\n");
  EXPECT_TRUE(own == Run("game", ""));
  // Without lang/ the name is no variable of the engine's: it reads as any
  // variable never set.
  fs::remove_all("game/lang");
  WriteText("game/WHAT.TLK", "#node main\n\\Language:\n_build \"\\[\" + Language + \"]\"\n#end\n");
  std::string none = Run("game", "");
  WriteText("game/WHAT.TLK", "#node main\n\\Language:\n_build \"\\[\" + NeverSet + \"]\"\n#end\n");
  EXPECT_TRUE(none == Run("game", ""));
}

// A save taken in one language loads in the other, where the maps keep
// their shapes; a translation whose map has another shape refuses it.
TEST_F(ReplayLanguage, ASaveTakenInOneLanguageLoadsInTheOther) {
  WriteText("load.keys", "500 down 67\n600 up 67\n");
  // The frame after F9; a refused load says why on standard error.
  auto loadShot = [](const std::string& options, bool refused = false) {
    EXPECT_EQ(RunReplay("--keys load.keys --until 900 --snap 800=load.png " + options + " game",
                        "load.err"),
              0);
    EXPECT_EQ(FileText("load.err").empty(), !refused) << options << ": " << FileText("load.err");
    return FileText("load.png");
  };
  Run("game", "");
  std::string englishSave = FileText("game/SAVE0.SAV");
  std::string germanOfEnglish = loadShot("--lang de");
  std::string englishOfEnglish = loadShot("");
  Run("game", "--lang de");
  ASSERT_FALSE(FileText("game/SAVE0.SAV") == englishSave) << "Language is saved with the rest";
  EXPECT_TRUE(loadShot("--lang de") == germanOfEnglish);
  EXPECT_TRUE(loadShot("") == englishOfEnglish);
  EXPECT_FALSE(germanOfEnglish == englishOfEnglish);

  WriteText("game/lang/de/MAP1.DEF", Map("Bach", 24));
  loadShot("--lang de", true);
  EXPECT_NE(FileText("load.err").find("the map's size or layer count differs"), std::string::npos)
      << FileText("load.err");
}

}  // namespace
