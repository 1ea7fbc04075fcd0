// A game folder from someone else: pipes, devices and links put in place of
// the game's files, of the files the engine writes and of their temporary
// files; a limit on the size of files, a full and a read-only disk; several
// engines saving one slot at once; and the web site's folder. Each must end
// the program with its status and one line naming the file, never with a
// signal or a wait, and leave the player's own files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "tests/hostile/child_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(BUILD_ROOT) + "/game/data";
const std::string kTools = std::string(BUILD_ROOT) + "/tools/";
const std::string kMakeSite = std::string(TEST_FIXTURES) + "/../../platform/web/make_site";
const std::string kVictim = "the player's own file, beside the game folder\n";
const std::string kOldSave = "an old save, to be kept\n";

// What is put in the game folder in place of a file.
struct Plant {
  enum Kind { kPipe, kLink, kFolder, kFile } kind;
  std::string name;
  std::string target{};  // a link's target, a file's contents
};

// A copy of the bundled game in root/game, beside a file of the player's,
// root/victim.txt, with the plants put in it.
class PlantedGame {
 public:
  PlantedGame(const std::string& name, const std::vector<Plant>& plants)
      : root_(name), plants_(plants) {
    fs::create_directory(Game());
    for (const auto& file : fs::directory_iterator(kData)) {
      fs::copy(file.path(), Game() + "/" + file.path().filename().string());
    }
    root_.Write("victim.txt", kVictim);
    for (const Plant& plant : plants) Put(plant);
  }

  std::string Root() const { return root_.str(); }
  std::string Game() const { return root_ / "game"; }
  std::string Path(const std::string& name) const { return Game() + "/" + name; }

  // The engine run in the game folder with the keys pressed one after the
  // other, its streams kept beside the folder.
  ChildRun Replay(const std::vector<int>& keys, long fileSizeLimit = 0) const {
    ChildSetup setup = Setup(Game());
    setup.fileSizeLimitBytes = fileSizeLimit;
    return RunChild(ReplayArguments(keys), setup);
  }

  // The command line of such a run, the keys `gap` milliseconds apart.
  std::vector<std::string> ReplayArguments(const std::vector<int>& keys, int gap = 200) const {
    std::string lines;
    int ms = 500;
    for (int key : keys) {
      lines += std::to_string(ms) + " down " + std::to_string(key) + "\n";
      lines += std::to_string(ms + gap / 2) + " up " + std::to_string(key) + "\n";
      ms += gap;
    }
    root_.Write("keys.txt", lines);
    return {kTools + "engine-replay", "--keys", root_ / "keys.txt", "--until",
            std::to_string(ms + 500)};
  }

  ChildSetup Setup(const std::string& folder) const {
    ChildSetup setup;
    setup.folder = folder;
    setup.streams = Root();
    return setup;
  }

  // The player's file, the game's first map and every plant as they were;
  // no temporary file left but those planted.
  void ExpectUntouched() const {
    EXPECT_EQ(root_.Read("victim.txt"), kVictim);
    if (!Planted("MAP1.DEF")) {
      EXPECT_EQ(FileText(Path("MAP1.DEF")), FileText(kData + "/MAP1.DEF"));
    }
    for (const Plant& plant : plants_) ExpectAsPlanted(plant);
    for (const auto& entry : fs::directory_iterator(Game())) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(Planted(name) || entry.path().extension() != ".tmp") << name << " is left";
    }
  }

  bool Planted(const std::string& name) const {
    for (const Plant& plant : plants_) {
      if (plant.name == name) return true;
    }
    return false;
  }

 private:
  void Put(const Plant& plant) const {
    std::string path = Path(plant.name);
    fs::remove(path);
    switch (plant.kind) {
      case Plant::kPipe: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; break;
      case Plant::kLink: fs::create_symlink(plant.target, path); break;
      case Plant::kFolder: fs::create_directory(path); break;
      case Plant::kFile: WriteFile(path, plant.target); break;
    }
  }

  void ExpectAsPlanted(const Plant& plant) const {
    fs::file_status status = fs::symlink_status(Path(plant.name));
    switch (plant.kind) {
      case Plant::kPipe: EXPECT_TRUE(fs::is_fifo(status)) << plant.name; break;
      case Plant::kLink:
        ASSERT_TRUE(fs::is_symlink(status)) << plant.name;
        EXPECT_EQ(fs::read_symlink(Path(plant.name)).string(), plant.target);
        break;
      case Plant::kFolder: EXPECT_TRUE(fs::is_directory(status)) << plant.name; break;
      case Plant::kFile: EXPECT_EQ(FileText(Path(plant.name)), plant.target); break;
    }
  }

  TempFolder root_;
  std::vector<Plant> plants_;
};

struct EngineCase {
  const char* name;
  std::vector<Plant> plants;
  std::vector<int> keys;  // pressed one after the other
  int status;
  std::string report;  // the one line on standard error; none when empty
  std::string made{};  // a file of the game folder that the run writes
};

void CheckEngineCase(const EngineCase& c, long fileSizeLimit = 0) {
  SCOPED_TRACE(c.name);
  PlantedGame game(c.name, c.plants);
  ChildRun run = game.Replay(c.keys, fileSizeLimit);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.errors, c.report.empty() ? "" : c.report + "\n");
  game.ExpectUntouched();
  if (!c.made.empty()) {
    std::error_code error;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game.Path(c.made), error))) << c.made;
    EXPECT_GT(fs::file_size(game.Path(c.made), error), 0u) << c.made;
  }
}

Plant Pipe(const std::string& name) { return {Plant::kPipe, name}; }
Plant Link(const std::string& name, const std::string& target) {
  return {Plant::kLink, name, target};
}
Plant Folder(const std::string& name) { return {Plant::kFolder, name}; }

const std::string kReplayed = "engine-replay: ";
const std::string kSaveFault = "engine-replay: SAVE0.SAV: ";

TEST(HostileGameFolder, APipeOrADeviceInPlaceOfAFileOfTheGameIsRefusedByName) {
  const std::vector<EngineCase> cases = {
      {"talk_pipe", {Pipe("WHAT.TLK")}, {}, 1, kReplayed + "WHAT.TLK is not a regular file"},
      {"cells_pipe", {Pipe("MAP1.MAP")}, {}, 1, kReplayed + "MAP1.MAP is not a regular file"},
      {"font_pipe", {Pipe("FONT.BIN")}, {}, 1, kReplayed + "FONT.BIN is not a regular file"},
      {"font_zero",
       {Link("FONT.BIN", "/dev/zero")},
       {},
       1,
       kReplayed + "FONT.BIN is not a regular file"},
      {"attributes_zero",
       {Link("TILES1.ATR", "/dev/zero")},
       {},
       1,
       kReplayed + "TILES1.ATR is not a regular file"},
      {"tiles_pipe", {Pipe("TILES1.PCX")}, {}, 1, kReplayed + "TILES1.PCX is not a regular file"},
      {"log_pipe", {Pipe("DEBUG.INF")}, {}, 1, kReplayed + "DEBUG.INF is not a regular file"},
      {"save_pipe_f5",
       {Pipe("SAVE0.SAV")},
       {kKeyF5},
       0,
       kSaveFault + "SAVE0.SAV is not a regular file"},
      {"save_pipe_f9",
       {Pipe("SAVE0.SAV")},
       {kKeyF9},
       0,
       kSaveFault + "SAVE0.SAV is not a regular file"},
      {"save_null_f9",
       {Link("SAVE0.SAV", "/dev/null")},
       {kKeyF9},
       0,
       kSaveFault + "SAVE0.SAV is not a regular file"},
      {"save_folder_f5",
       {Folder("SAVE0.SAV")},
       {kKeyF5},
       0,
       kSaveFault + "cannot write SAVE0.SAV: Is a directory"},
      {"save_folder_f9",
       {Folder("SAVE0.SAV")},
       {kKeyF9},
       0,
       kSaveFault + "cannot open SAVE0.SAV: Is a directory"},
      {"save_temp_pipe", {Pipe("SAVE0.SAV.tmp")}, {kKeyF5}, 0, "", "SAVE0.SAV"},
      {"shot_temp_pipe", {Pipe("SHOT0001.PNG.tmp")}, {kKeyF12}, 0, "", "SHOT0001.PNG"},
  };
  for (const EngineCase& c : cases) CheckEngineCase(c);
}

TEST(HostileGameFolder, TheEngineWritesNothingThroughALinkOutOfTheGameFolder) {
  const std::vector<EngineCase> cases = {
      {"save_temp_link", {Link("SAVE0.SAV.tmp", "../victim.txt")}, {kKeyF5}, 0, "", "SAVE0.SAV"},
      {"shot_temp_link", {Link("SHOT0001.PNG.tmp", "MAP1.DEF")}, {kKeyF12}, 0, "", "SHOT0001.PNG"},
      {"log_link",
       {Link("DEBUG.INF", "../victim.txt")},
       {},
       1,
       kReplayed + "cannot create DEBUG.INF: it leads out of the game folder"},
      {"save_link",
       {Link("SAVE0.SAV", "../victim.txt")},
       {kKeyF5},
       0,
       kSaveFault + "cannot write SAVE0.SAV: it leads out of the game folder"},
      {"save_null_f5",
       {Link("SAVE0.SAV", "/dev/null")},
       {kKeyF5},
       0,
       kSaveFault + "cannot write SAVE0.SAV: it leads out of the game folder"},
      {"save_link_inside",
       {Folder("saves"), Link("SAVE0.SAV", "saves/SLOT0.SAV")},
       {kKeyF5, kKeyF9},
       0,
       "",
       "saves/SLOT0.SAV"},
  };
  for (const EngineCase& c : cases) CheckEngineCase(c);
}

// The save goes past the limit: the write fails with its reason, the
// temporary file goes, the old save stays and the game goes on.
TEST(HostileGameFolder, ASaveUnderAFileSizeLimitFailsWithItsReason) {
  CheckEngineCase({"save_size_limit",
                   {{Plant::kFile, "SAVE0.SAV", kOldSave}},
                   {kKeyF5},
                   0,
                   kSaveFault + "cannot write SAVE0.SAV: File too large"},
                  1024);
}

// The game on a small disk of the test's own, in a mount namespace: full
// (the save fails, the old one stays, no temporary file is left) and
// read-only (the debug log cannot be made, which ends the engine).
TEST(HostileGameFolder, AFullOrReadOnlyDiskIsReportedAndTheOldSaveKept) {
  struct DiskCase {
    const char* name;
    const char* prepare;  // run in the folder once the game is on the disk
    int status;
    std::string report;
    std::string others;  // the files on the disk besides the game's own and its licence
  };
  const std::vector<DiskCase> cases = {
      {"full", "dd if=/dev/zero of=disk/FILL bs=1k 2>/dev/null", 0,
       kSaveFault + "cannot write SAVE0.SAV: No space left on device", "FILL\n"},
      {"read_only", "mount -o remount,ro disk", 1,
       kReplayed + "cannot create DEBUG.INF: Read-only file system", ""},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlantedGame game(c.name, {{Plant::kFile, "SAVE0.SAV", kOldSave}});
    std::vector<std::string> replay = game.ReplayArguments({kKeyF5});
    std::string run;
    for (const std::string& arg : replay) run += "'" + arg + "' ";
    std::string script =
        "mount -t tmpfs -o size=2m hostile disk || exit 99\n"
        "cp -R game/. disk/\n" +
        std::string(c.prepare) + "\ncd disk\n" + run +
        "\nstatus=$?\ncat SAVE0.SAV; ls | grep -v -x -E '[A-Z0-9]+\\.[A-Z]+|LICENSE|lang'"
        "\nexit $status\n";
    fs::create_directory(game.Root() + "/disk");
    ChildRun result =
        RunChild({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script}, game.Setup(game.Root()));
    if (result.status == 99 || result.status == 127)
      GTEST_SKIP() << "no tmpfs of our own: " << result.errors;
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.errors, c.report + "\n");
    EXPECT_EQ(result.output, kOldSave + c.others) << "the old save and no other file";
  }
}

// Eight engines press F5 again and again in one game folder: each save
// replaces the slot whole, none fails, and the last one loads.
TEST(HostileGameFolder, SeveralEnginesSavingOneSlotAtOnceAllSucceed) {
  constexpr int kEngines = 8;
  constexpr int kSaves = 150;
  PlantedGame game("savers", {});
  std::vector<std::string> replay = game.ReplayArguments(std::vector<int>(kSaves, kKeyF5), 40);
  std::vector<ChildSetup> setups(kEngines, game.Setup(game.Game()));
  for (int i = 0; i < kEngines; ++i) {
    setups[i].streams = game.Root() + "/engine" + std::to_string(i);
    fs::create_directory(setups[i].streams);
  }
  std::vector<pid_t> engines(kEngines);
  for (int i = 0; i < kEngines; ++i) engines[i] = StartChild(replay, setups[i]);
  for (int i = 0; i < kEngines; ++i) {
    SCOPED_TRACE(i);
    ChildRun run = WaitForChild(engines[i], setups[i]);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
  }
  game.ExpectUntouched();
  ChildRun load = game.Replay({kKeyF9});
  EXPECT_EQ(load.status, 0);
  EXPECT_EQ(load.errors, "") << "a refused load says why";
}

struct LintCase {
  const char* name;
  std::vector<Plant> plants;
  std::string finding;  // a line of the report, after the file and line number
};

// deflint walks the same folders without waiting and gives the engine's
// verdict, which the cases above show for the same files.
TEST(HostileGameFolder, DeflintRefusesWhatTheEngineRefusesWithoutWaiting) {
  const std::vector<LintCase> cases = {
      {"map_pipe", {Pipe("MAP1.DEF")}, "MAP1.DEF:1: MAP1.DEF is not a regular file"},
      {"talk_pipe", {Pipe("WHAT.TLK")}, "WHAT.TLK:1: WHAT.TLK is not a regular file"},
      {"tiles_pipe",
       {Pipe("TILES1.PCX")},
       ": the tile set TILES1.PCX: ./TILES1.PCX is not a regular file: the engine stops"},
      {"attributes_pipe", {Pipe("TILES1.ATR")}, "TILES1.ATR:1: TILES1.ATR is not a regular file"},
      {"cells_pipe", {Pipe("MAP1.MAP")}, ": MAP1.MAP is not a regular file: the engine stops"},
      {"font_zero",
       {Link("FONT.BIN", "/dev/zero")},
       "FONT.BIN:1: FONT.BIN is not a regular file: the engine stops"},
  };
  for (const LintCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlantedGame game(c.name, c.plants);
    ChildRun run = RunChild({kTools + "deflint"}, game.Setup(game.Game()));
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find(c.finding + "\n"), std::string::npos) << run.output;
    game.ExpectUntouched();
  }
}

// A file that the user names on the command line may be a pipe.
TEST(HostileGameFolder, AFileNamedOnTheCommandLineMayStillBeAPipe) {
  PlantedGame game("named_pipe", {});
  ChildRun run =
      RunChild({"/bin/sh", "-c", "cat WHAT.TLK | " + kTools + "deflint --format talk /dev/stdin"},
               game.Setup(game.Game()));
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, "");
}

// make_site empties its output folder first: one that is, holds or lies
// inside the game folder, or holds anything but a site it made, is refused
// before anything is touched.
TEST(HostileSiteFolder, MakeSiteRefusesAFolderThatIsNotItsOwnSite) {
  struct SiteCase {
    const char* site;  // the output folder, from the root
    std::string report;
  };
  const std::vector<SiteCase> cases = {
      {"game", "the site's folder game is the game folder"},
      {"game/", "the site's folder game/ is the game folder"},
      {"game/site", "the site's folder game/site lies inside the game folder game"},
      {".", "the site's folder . holds the game folder game"},
      {"other", "the site's folder other holds files that are not an earlier site"},
      {"victim.txt", "the site's folder victim.txt is not a folder"},
  };
  PlantedGame game("site", {});
  fs::create_directory(game.Root() + "/other");
  WriteFile(game.Root() + "/other/keep.txt", kVictim);
  for (const SiteCase& c : cases) {
    SCOPED_TRACE(c.site);
    ChildRun run =
        RunChild({"/bin/bash", kMakeSite, "build", "game", c.site}, game.Setup(game.Root()));
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "make web: " + c.report + "\n");
    game.ExpectUntouched();
    EXPECT_EQ(std::distance(fs::directory_iterator(game.Game()), fs::directory_iterator()),
              std::distance(fs::directory_iterator(kData), fs::directory_iterator()));
    EXPECT_EQ(FileText(game.Root() + "/other/keep.txt"), kVictim);
  }
}

}  // namespace
