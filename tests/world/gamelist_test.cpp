// The listing of a game's files: every file a definition names, through
// every branch, exits, GoToMap calls in maps and talk files, sounds, the
// skin's pictures and the loader's defaults; names that leave the folder
// left out, and a pipe listed without being read.
#include "world/gamelist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

TEST(GameList, EveryNamedFileIsListedOnceInTheOrderMet) {
  TempFolder dir("gamelist");
  dir.Write("MAP1.DEF",
            "#map\n"
            "    Width 20\n"
            "    TileSetFileName \"TOWN.PCX\"\n"
            "    SpriteSet_1 \"PEOPLE.PCX\"\n"
            "    Music \"TOWN.OGG\"\n"
            "    #if Night\n"
            "        MapFileName \"NIGHT.MAP\"\n"
            "    #endif\n"
            "    #actor\n"
            "        Script \"GUARD.TLK\"\n"
            "    #end\n"
            "    #exit\n"
            "        Map \"sub/../HOUSE.DEF\"\n"
            "    #end\n"
            "    #exit\n"
            "        Map \"../OUTSIDE.DEF\"\n"
            "    #end\n"
            "    #on_enter\n"
            "        _expr PlaySound(\"BELL.WAV\")\n"
            "        _expr GoToMap(\"/etc/passwd\", 1, 1, 0)\n"
            "    #end\n"
            "#end\n");
  dir.Write("WHAT.TLK", "#node main\n_expr GoToMap(\"CAVE.DEF\", 2, 2, 0)\n\\Hi.\n#end\n");
  dir.Write("GUARD.TLK", "#node main\n_expr GoToMap(\"HOUSE.DEF\", 2, 2, 0)\n#end\n");
  dir.Write("SKIN.SKN", "#image \"FRAME.PCX\"\n");
  dir.Write("HOUSE.DEF", "#map\n#end\n");
  ASSERT_EQ(mkfifo((dir / "CAVE.DEF").c_str(), 0644), 0);  // would hold up a read
  const Names expected = {"MAP1.DEF",  "WHAT.TLK",   "FONT.BIN",   "SKIN.SKN",  "MESSAGES.TXT",
                          "TOWN.PCX",  "TOWN.ATR",   "PEOPLE.PCX", "NIGHT.MAP", "GUARD.TLK",
                          "HOUSE.DEF", "TILES1.PCX", "TOWN.OGG",   "BELL.WAV",  "CAVE.DEF",
                          "FRAME.PCX", "HOUSE.MAP",  "TILES1.ATR"};
  EXPECT_EQ(ListGameFiles(dir.path()), expected);
}

// The bundled game's folder holds the game, its licence and its
// translations: every file of it but the licence is listed, and besides
// them only the engine's words, which it gives only in its translation.
TEST(GameList, TheBundledGameIsAllItsFiles) {
  const fs::path data = BUILD_ROOT "/game/data";
  Names present;
  for (const auto& file : fs::directory_iterator(data)) {
    std::string name = file.path().filename().string();
    if (file.is_regular_file() && name != "DEBUG.INF" && name != "LICENSE") present.push_back(name);
  }
  present.push_back("MESSAGES.TXT");
  Names listed = ListGameFiles(data);
  std::sort(present.begin(), present.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, present);
}

}  // namespace
