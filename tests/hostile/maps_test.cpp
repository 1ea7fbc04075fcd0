// Saves from someone else that name maps outside the game folder, or one
// map under many spellings: each is refused as a damaged save with one
// line naming it, the game goes on, and memory stays within the bound; and
// a game that goes to one map under ever new names holds it once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/hostile/child_run.h"

namespace {

// The game's own run takes about 11 MB; loading each spelling of the
// first map apart took 275 MB.
constexpr long kMemoryLimitMb = 1024;
constexpr long kMemoryBoundMb = kAddressSanitizer ? 1024 : 64;

const std::string kReplay = std::string(BUILD_ROOT) + "/tools/engine-replay";

// F5 (63) or F9 (67) pressed at 300 ms of a run that ends at 1000 ms.
ChildRun PressAndRun(const TempFolder& folder, int key) {
  folder.Write("keys.txt",
               "300 down " + std::to_string(key) + "\n350 up " + std::to_string(key) + "\n");
  ChildSetup setup;
  setup.folder = folder.str();
  if (!kAddressSanitizer) setup.memoryLimitMb = kMemoryLimitMb;
  return RunChild({kReplay, "--keys", "keys.txt", "--until", "1000"}, setup);
}

// The save with its first `from` replaced by `to`.
std::string Replaced(std::string save, const std::string& from, const std::string& to) {
  std::size_t at = save.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? save : save.replace(at, from.size(), to);
}

// 1,000 spellings of MAP1.DEF, each within a save's 255 bytes of a name:
// "./" and "/" repeated, as the save escapes them.
std::vector<std::string> Spellings() {
  std::vector<std::string> names;
  for (int dots = 1; names.size() < 1000; ++dots) {
    for (int slashes = 0; slashes < 40 && names.size() < 1000; ++slashes) {
      std::string name;
      for (int i = 0; i < dots; ++i) name += ".\\2f";
      for (int i = 0; i < slashes; ++i) name += "\\2f";
      names.push_back(name + "MAP1.DEF");
    }
  }
  return names;
}

// The bundled game's save with its first map's block again under each
// spelling, with every cell changed so that each would be loaded apart.
std::string ManySpellings(const std::string& save) {
  std::size_t start = save.find("#map \"MAP1.DEF\"");
  std::size_t end = save.find("\n#end\n", start) + 6;
  std::string block = Replaced(save.substr(start, end - start), "    Actor",
                               "    #cells\n        Runs 6912x3\n    #end\n    Actor");
  std::string text = save.substr(0, end);
  for (const std::string& name : Spellings())
    text += Replaced(block, "#map \"MAP1.DEF\"", "#map \"" + name + "\"");
  return text + save.substr(end);
}

TEST(HostileSave, MapsOutsideTheFolderOrUnderManySpellingsAreRefusedAndTheGameGoesOn) {
  TempFolder folder("hostile_save_maps");
  for (const auto& file : std::filesystem::directory_iterator(BUILD_ROOT "/game/data"))
    std::filesystem::copy(file.path(), folder / file.path().filename().string());
  ASSERT_EQ(PressAndRun(folder, 63).status, 0);
  const std::string save = folder.Read("SAVE0.SAV");
  ASSERT_NE(save.find("    Move -\n"), std::string::npos) << save.substr(0, 400);
  struct Case {
    const char* name;
    std::string save;
    std::string report;
  } cases[] = {
      {"move_to_passwd", Replaced(save, "Move -", "Move \"\\2fetc\\2fpasswd\" 0 0 0"),
       "line 7: the map \"\\2fetc\\2fpasswd\" lies outside the game folder"},
      {"move_above", Replaced(save, "Move -", "Move \"..\\2fdata\\2fMAP1.DEF\" 0 0 0"),
       "line 7: the map \"..\\2fdata\\2fMAP1.DEF\" lies outside the game folder"},
      {"map_block_passwd", Replaced(save, "#map \"MAP1.DEF\"", "#map \"\\2fetc\\2fpasswd\""),
       "the map \"\\2fetc\\2fpasswd\" lies outside the game folder"},
      {"spellings_1000", ManySpellings(save), "the map \".\\2fMAP1.DEF\" twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("SAVE0.SAV", c.save);
    ChildRun run = PressAndRun(folder, 67);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0) << "the game goes on";
    EXPECT_TRUE(run.errors.starts_with("engine-replay: SAVE0.SAV: line ")) << run.errors;
    EXPECT_NE(run.errors.find(c.report + "\n"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line";
    EXPECT_LT(run.peakMemoryMb, kMemoryBoundMb);
    EXPECT_EQ(folder.Read("SAVE0.SAV"), c.save) << "the save is left as it was";
  }
}

// The bundled game whose first map goes to itself on every arrival under a
// new name ("d1.00/../MAP1.DEF", "d2.00/../MAP1.DEF", ... each folder
// there), 25 arrivals a second: one map all along, where each name used to
// load the map again (541 MB after 80 s).
TEST(HostileMaps, AMapGoneToUnderANewNameOnEveryArrivalIsLoadedOnce) {
  TempFolder folder("hostile_spellings");
  for (const auto& file : std::filesystem::directory_iterator(BUILD_ROOT "/game/data"))
    std::filesystem::copy(file.path(), folder / file.path().filename().string());
  folder.Write("MAP1.DEF",
               Replaced(folder.Read("MAP1.DEF"), "    #on_enter\n",
                        "    #on_enter\n        _expr n = n + 1\n"
                        "        _expr go = GoToMap(\"d\" + n + \"/../MAP1.DEF\", 320, 480, 1)\n"));
  for (int n = 1; n <= 2100; ++n)
    std::filesystem::create_directory(folder / ("d" + std::to_string(n) + ".00"));
  ChildSetup setup;
  setup.folder = folder.str();
  if (!kAddressSanitizer) setup.memoryLimitMb = kMemoryLimitMb;
  ChildRun run = RunChild({kReplay, "--until", "80000"}, setup);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_LT(run.peakMemoryMb, kMemoryBoundMb);
}

}  // namespace
