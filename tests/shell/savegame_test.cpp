// Saved games inside the engine: the whole state of a game of two maps
// saved and put back (changed cells, a hidden actor, a walker mid-route,
// texts and numbers, a map left and not entered again, a change of map
// asked for), a load into a game that never entered the second map, a
// save asked for inside a world step that a fresh game loads and plays on
// exactly, tune and effects with it, and refusals and failed saves that
// leave the game as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "common/datafolder.h"
#include "input/keyboard.h"
#include "script/engine.h"
#include "script/script.h"
#include "shell/engine.h"
#include "shell/player.h"
#include "shell/requests.h"
#include "shell/savegame.h"
#include "shell/sound_functions.h"
#include "shell/travel.h"
#include "shell/world_functions.h"
#include "sound/soundfile.h"
#include "tests/shell/player_fixture.h"
#include "tests/shell/round_trip.h"
#include "world/cells.h"

namespace {

constexpr const char* kFirstMap =
    "#map\n  Width 20\n  Height 13\n"
    "  #actor\n    Class Player\n    X 32\n    Y 48\n  #end\n"
    "  #actor\n    Name Ghost\n    X 96\n    Y 96\n  #end\n"
    "  #actor\n    Name Walker\n    X 16\n    Y 160\n    Walk E4;S1;W4\n  #end\n"
    "  #tileanim 198\n    Frame 3 2\n    Frame 4 5\n  #end\n#end\n";

// Its directive counts its loads: a load for a save must not.
constexpr const char* kSecondMap =
    "#map\n  Width 40\n  Height 30\n  TileSetFileName \"TILES2.PCX\"\n"
    "  _expr loads2 = loads2 + 1\n"
    "  #actor\n    Class Player\n  #end\n#end\n";

class SaveGameTest : public PlayerWorldFolder {
 protected:
  void SetUp() override {
    PlayerWorldFolder::SetUp();
    ResetScriptEngine();
    WriteSheet("TILES1.PCX");
    WriteSheet("TILES2.PCX", 50);
    WriteText("MAP1.DEF", kFirstMap);
    WriteText("MAP2.DEF", kSecondMap);
    Start();
  }
  void TearDown() override {
    EndGame();
    PlayerWorldFolder::TearDown();
  }
  void EndGame() {
    functions_.reset();
    saves_.reset();
    sounds_.reset();
    game_.reset();
  }
  // A new game on the first map, its variables as at program start.
  void Start() {
    EndGame();
    ResetScriptEngine();
    game_ = NewGame();
    functions_ = std::make_unique<WorldFunctions>(*game_);
    saves_ = std::make_unique<SaveFunctions>(*game_);
    sounds_ = std::make_unique<SoundFunctions>(*game_);
    game_->Maps.Enter("MAP1.DEF");
    ArriveAtStart(*game_, Str255("MAP1.DEF"));
  }
  void Step(int n) {
    for (int i = 0; i < n; ++i) {
      std::optional<PlayerPlace> before = PlayerPlaceNow(*game_);
      WorldStep(game_->Maps.Current());
      CarryOutStepRequests(*game_, before);
      ExpectSavesAndLoadsBack(*game_);
    }
  }
  // Ticks as the frame loop processes them, a world step on every fourth.
  void Tick(int n) {
    ProcessTicks(*game_, n, TickActions{[this] { StepWorld(*game_); }, nullptr});
  }
  static std::string Eval(const std::string& statement) {
    return EvaluateText(Str255(statement)).str();
  }
  std::string State() { return WriteSaveText(GatherSave(*game_)); }
  static std::string SaveFile() { return FileText("SAVE0.SAV"); }
  Actor& Named(const char* name) { return *ActorNamed(game_->Maps.Current().Actors, name); }
  // Plays a while on both maps: changed cells, a hidden ghost, a walker
  // mid-route, texts and numbers; the second map entered and left.
  void Play() {
    Eval("said = \"a \"\"quoted\"\" \\ text\"");
    Eval("digits = 1 / 3");
    Eval("SetCell(0, 2, 2, 199)");
    Eval("ShowActor(\"Ghost\", 0)");
    Step(23);
    TravelTo(*game_, {Str255("MAP2.DEF"), 64, 64, 0});
    Step(5);
    TravelTo(*game_, {Str255("MAP1.DEF"), 32, 48, 0});
    Step(7);
  }

  std::unique_ptr<Game> game_;
  std::unique_ptr<WorldFunctions> functions_;
  std::unique_ptr<SaveFunctions> saves_;
  std::unique_ptr<SoundFunctions> sounds_;
};

TEST_F(SaveGameTest, EveryKindOfStateComesBackAsItWasSaved) {
  Play();
  std::string saved = State();
  ASSERT_TRUE(SaveToSlot(*game_, 0));
  EXPECT_EQ(SaveFile(), saved);
  EXPECT_EQ(Named("Ghost").Shown, 0);
  EXPECT_NE(Named("Walker").Vars[1], 0) << "the walker is mid-route";

  // Play on, change everything, enter a map of its own... then load.
  Eval("said = 5");
  Eval("fresh = 1");
  Eval("ShowActor(\"Ghost\", 1)");
  Step(40);
  EXPECT_NE(State(), saved);
  ASSERT_TRUE(LoadFromSlot(*game_, 0));
  // Variables are never removed: the one made since reads 0 again, as
  // one that was never set, and is the only difference.
  std::string withFresh = saved;
  withFresh.insert(withFresh.find("#end\n#map"), "    Var \"fresh\" n0000000000000000\n");
  EXPECT_EQ(State(), withFresh);
  EXPECT_EQ(Eval("said"), "a \"quoted\" \\ text");
  EXPECT_EQ(Eval("fresh"), "0.00") << "a variable the save lacks reads 0 again";
  EXPECT_EQ(Named("Ghost").Shown, 0);
  EXPECT_EQ(GetCell(game_->Maps.Current(), 2, 2, 0), 199);
  EXPECT_EQ(game_->Message.text.view(), "");
}

TEST_F(SaveGameTest, AGameThatNeverEnteredTheSecondMapLoadsItApart) {
  Play();
  double loads = GlobalScriptEngine().FindVariable("loads2").number;
  ASSERT_TRUE(SaveToSlot(*game_, 0));
  std::string saved = State();
  Start();
  ASSERT_EQ(game_->Maps.Entries().size(), 1u);
  ASSERT_TRUE(LoadFromSlot(*game_, 0));
  EXPECT_EQ(State(), saved);
  ASSERT_EQ(game_->Maps.Entries().size(), 2u);
  EXPECT_EQ(GlobalScriptEngine().FindVariable("loads2").number, loads);
}

TEST_F(SaveGameTest, ASaveCopiedToAnotherCopyOfTheGameLoadsThere) {
  Play();
  ASSERT_TRUE(SaveToSlot(*game_, 0));
  std::string saved = State();
  TempFolder copy("world_copy");
  std::filesystem::copy(folder_.path(), copy.path(), std::filesystem::copy_options::recursive);
  bool loaded = false;
  std::string state;
  {
    InFolder there(copy.path());
    Start();
    loaded = LoadFromSlot(*game_, 0);
    state = State();
    EndGame();
  }
  EXPECT_TRUE(loaded);
  EXPECT_EQ(state, saved);
}

// A game folder that cannot be written: with a data folder, F5's save goes
// there, SaveExists and the load look there, and the game folder is left
// as it was.
TEST_F(SaveGameTest, WithADataFolderSavesGoThereAndLoadFromThere) {
  TempFolder home("user_data");
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  std::string data = UserDataFolder("Brook: the \"game\"");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(data, (home.path() / "engine/Brook_ the _game_").string());
  Play();
  std::string saved = State();
  UseDataFolder(data);
  bool written = SaveToSlot(*game_, 0);
  std::string exists = Eval("SaveExists(0)");
  Start();
  bool loaded = LoadFromSlot(*game_, 0);
  UseDataFolder("");
  EXPECT_TRUE(written);
  EXPECT_EQ(exists, "1.00");
  EXPECT_TRUE(loaded);
  EXPECT_EQ(State(), saved);
  EXPECT_TRUE(std::filesystem::is_regular_file(data + "/SAVE0.SAV"));
  EXPECT_FALSE(std::filesystem::exists("SAVE0.SAV"));
  EXPECT_EQ(Eval("SaveExists(0)"), "0.00");
  namespace fs = std::filesystem;
  for (const fs::path& made : {fs::path(data), home.path() / "engine"})
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
}

// The page's check of an uploaded file: the reader's own verdict, with the
// running game left as it was.
TEST_F(SaveGameTest, AnOfferedFileIsCheckedAsALoadWouldCheckIt) {
  Play();
  ASSERT_TRUE(SaveToSlot(*game_, 0));
  std::string good = SaveFile();
  std::string state = State();
  WriteText("DAMAGED.SAV", good.substr(0, good.size() / 2));
  WriteText("FOREIGN.SAV", std::string(good).replace(good.find("MAP2.DEF"), 8, "MAP7.DEF"));
  EXPECT_EQ(SaveFileFault("SAVE0.SAV"), "");
  EXPECT_EQ(SaveFileFault("DAMAGED.SAV").rfind("The save is damaged. (", 0), 0u)
      << SaveFileFault("DAMAGED.SAV");
  EXPECT_EQ(SaveFileFault("FOREIGN.SAV"),
            "The save is for other maps. (cannot open MAP7.DEF: No such file or directory)");
  EXPECT_EQ(SaveFileFault("NONE.SAV"), "No saved game. (no such file)");
  EXPECT_EQ(State(), state);
}

TEST(SafeFileName, KeepsLettersDigitsAndFewSignsAndNeverNamesAFolder) {
  const std::pair<const char*, const char*> kCases[] = {{"Brookfield", "Brookfield"},
                                                        {"The Cellar-2.0_b", "The Cellar-2.0_b"},
                                                        {"a/b\\c:d", "a_b_c_d"},
                                                        {"caf\xc3\xa9", "caf__"},
                                                        {"", "_"},
                                                        {".", "_."},
                                                        {"..", "_.."},
                                                        {".hidden", ".hidden"}};
  for (const auto& [name, safe] : kCases) EXPECT_EQ(SafeFileName(name), safe) << name;
}

// M's silence is part of the game that is saved.
TEST_F(SaveGameTest, TheSoundIsMutedOrHeardAsItWasSaved) {
  game_->Sound.ToggleMute();
  ASSERT_TRUE(SaveToSlot(*game_, 0));
  Start();
  EXPECT_FALSE(game_->Sound.Muted());
  ASSERT_TRUE(LoadFromSlot(*game_, 0));
  EXPECT_TRUE(game_->Sound.Muted());
}

// Walkers before and after one whose "#on_move" saves, starts a tune and
// fills the eight voices with a long effect on its third cell; the last
// walker plays a short effect on each of its cells and keeps the answers.
constexpr const char* kSavingMap =
    "#map\n  Width 20\n  Height 13\n  Music \"VILLAGE.WAV\"\n"
    "  #actor\n    Name Before\n    X 16\n    Y 16\n    Walk E8;W8\n  #end\n"
    "  #actor\n    Name Saver\n    X 16\n    Y 64\n    Walk E8;W8\n"
    "    #on_move\n      _expr moves = moves + 1\n      #if moves == 3\n"
    "        _expr saved = SaveGame(0)\n        _expr tune = PlayMusic(\"CELLAR.WAV\")\n"
    "        _expr n = 0\n        #while n < 8\n          _expr n = n + 1\n"
    "          _expr fx = fx + PlaySound(\"LONG.WAV\")\n        #endwhile\n"
    "      #endif\n    #end\n  #end\n"
    "  #actor\n    Name After\n    X 16\n    Y 112\n    Walk E8;W8\n"
    "    #on_move\n      _expr heard = heard * 2 + PlaySound(\"TENTH.WAV\")\n    #end\n  #end\n"
    "  #actor\n    Class Player\n    X 160\n    Y 160\n  #end\n#end\n";

// A WAV file of that many tenths of a second.
std::vector<std::uint8_t> Tenths(int tenths) {
  return EncodeWav(std::vector<std::int16_t>(std::size_t(tenths) * 2205, 99), 1, 22050);
}

TEST_F(SaveGameTest, ASaveFromOnMoveIsTakenWhenTheStepEndsAndPlaysOnExactly) {
  WriteText("MAP1.DEF", kSavingMap);
  for (const char* tune : {"VILLAGE.WAV", "CELLAR.WAV", "TENTH.WAV"}) WriteBytes(tune, Tenths(1));
  WriteBytes("LONG.WAV", Tenths(25));
  Start();
  int ticks = 0;
  while (!std::filesystem::exists("SAVE0.SAV") && ticks < 4000) {
    Tick(1);
    ++ticks;
  }
  ASSERT_TRUE(std::filesystem::exists("SAVE0.SAV"));
  // The save is the game as it stands once the tick is over: every actor
  // had stepped, the walkers after the saver too; the tune the saver
  // started plays, and its effects, played in the tick, have a tick less
  // left.
  std::string saved = SaveFile();
  EXPECT_EQ(State(), saved);
  for (const char* name : {"Before", "Saver", "After"})
    EXPECT_EQ(Named(name).StepCount, CurrentPlayer(*game_)->StepCount) << name;
  EXPECT_EQ(GlobalScriptEngine().FindVariable("saved").number, 1);
  EXPECT_NE(saved.find("    Music \"CELLAR.WAV\"\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("    Effects 2490 2490 2490 2490 2490 2490 2490 2490\n"), std::string::npos)
      << saved;

  // The game goes on a while: the effects end, the short ones get voices.
  constexpr int kOn = 1200;
  Tick(kOn);
  std::string wentOn = State();
  EXPECT_EQ(game_->Sound.Music(), "CELLAR.WAV");
  double heard = GlobalScriptEngine().FindVariable("heard").number;

  // A fresh game, playing the map's own tune, loads the save and goes on
  // for as many ticks: the same game, tune and answers.
  Start();
  EXPECT_EQ(game_->Sound.Music(), "VILLAGE.WAV");
  ASSERT_TRUE(LoadFromSlot(*game_, 0));
  EXPECT_EQ(State(), saved);
  EXPECT_EQ(game_->Sound.Music(), "CELLAR.WAV");
  Tick(kOn);
  EXPECT_EQ(State(), wentOn);
  EXPECT_EQ(GlobalScriptEngine().FindVariable("heard").number, heard);
  EXPECT_NE(heard, 0) << "some effects got a voice";
  EXPECT_NE(heard, std::exp2(Named("After").StepCount / 16) - 1) << "not every one did";
}

// A save taken in a Space conversation, on a tick with a world step, and
// loaded in one (on another tick) or between frames: the tick counts as
// over, so the loaded game takes no step twice and skips none.
TEST_F(SaveGameTest, ASaveOrALoadDuringATickCountsThatTickAsOver) {
  // A conversation on the tick, and what is asked in it made at its end.
  auto onSpace = [this](const char* statement) {
    Hold({kKeySpace});
    ProcessTicks(*game_, 1,
                 {[this] { StepWorld(*game_); },
                  [this, statement] {
                    Eval(statement);
                    CarryOutRequests(*game_);
                  }});
    Hold({});
  };
  constexpr int kOn = 200;
  Tick(40);
  ASSERT_EQ(game_->TickPhase % 4, 0) << "the next tick has a world step";
  onSpace("SaveGame(1)");
  Tick(kOn);
  std::string wentOn = State();
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load == 0 ? "loaded during a tick" : "loaded between frames");
    Start();
    Tick(7);
    if (load == 0) {
      onSpace("LoadGame(1)");
    } else {
      ASSERT_TRUE(LoadFromSlot(*game_, 1));
    }
    EXPECT_FALSE(game_->AskedLoad);
    Tick(kOn);
    EXPECT_EQ(State(), wentOn);
  }
}

TEST_F(SaveGameTest, AMoveAskedForIsMadeWhenTheSaveIsLoaded) {
  Eval("GoToMap(\"MAP2.DEF\", 80, 96, 0)");
  ASSERT_TRUE(SaveToSlot(*game_, 0));
  Start();
  ASSERT_TRUE(LoadFromSlot(*game_, 0));
  EXPECT_TRUE(game_->AskedMove) << "asked again, as when it was saved";
  CarryOutRequests(*game_);
  EXPECT_EQ(Eval("MapFile"), "MAP2.DEF");
  EXPECT_EQ(CurrentPlayer(*game_)->X, 80);
  EXPECT_FALSE(game_->AskedMove);
}

TEST_F(SaveGameTest, ScriptsSaveAndAskAtOnceAndLoadWhenTheConversationEnds) {
  EXPECT_EQ(Eval("SaveExists(0)"), "0.00");
  EXPECT_EQ(Eval("LoadGame(0)"), "0.00");
  EXPECT_EQ(game_->Message.text.view(), "No saved game.");
  EXPECT_EQ(Eval("SaveGame(10)"), "0.00");
  EXPECT_EQ(Eval("SaveGame(0.5)"), "0.00");
  EXPECT_EQ(Eval("SaveGame(0)"), "1.00");
  EXPECT_EQ(Eval("SaveExists(0)"), "1.00");
  std::string saved = State();
  Eval("x = 7");
  EXPECT_EQ(Eval("LoadGame(0)"), "1.00");
  EXPECT_EQ(Eval("x"), "7.00") << "not yet";
  EXPECT_TRUE(MakeAskedLoad(*game_));
  EXPECT_EQ(Eval("x"), "0.00");
  EXPECT_FALSE(MakeAskedLoad(*game_));
}

// The saved file with one change.
void ChangeSave(const std::string& from, const std::string& to) {
  std::string text = FileText("SAVE0.SAV");
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  WriteFile("SAVE0.SAV", text.replace(at, from.size(), to));
}

TEST_F(SaveGameTest, ASaveForOtherMapsIsRefusedAndTheGameGoesOnUnchanged) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"unknown map", "#map \"MAP2.DEF\"", "#map \"MAP9.DEF\"", "The save is for other maps."},
      {"other size", "Size 40 30 1", "Size 40 31 1", "The save is for other maps."},
      {"an actor more", "    Anim 198",
       "    Actor 0 0 0 0 0 0 2 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n    Anim 198",
       "The save is for other maps."},
      {"damaged", "TickPhase", "TickPase", "The save is damaged."},
      {"a move out of the folder", "Move -", "Move \"\\2fetc\\2fpasswd\" 0 0 0",
       "The save is damaged."},
      {"a map out of the folder", "#map \"MAP2.DEF\"", "#map \"..\\2fMAP2.DEF\"",
       "The save is damaged."},
  };
  for (const Case& c : cases) {
    Start();
    Play();
    ASSERT_TRUE(SaveToSlot(*game_, 0));
    ChangeSave(c.from, c.to);
    Step(3);
    std::string before = State();
    EXPECT_FALSE(LoadFromSlot(*game_, 0)) << c.name;
    EXPECT_EQ(State(), before) << c.name;
    EXPECT_EQ(game_->Message.text.view(), c.message) << c.name;
  }
}

TEST_F(SaveGameTest, TheFirstMapsOwnDirectivesCannotSaveBeforeItIsEntered) {
  WriteText("MAP1.DEF", "#map\n  Width 20\n  _expr early = SaveGame(0)\n#end\n");
  Start();
  ASSERT_TRUE(GlobalScriptEngine().HasVariable("early")) << "the directive ran";
  EXPECT_EQ(Eval("early"), "0.00");
  EXPECT_FALSE(std::filesystem::exists("SAVE0.SAV"));
}

TEST_F(SaveGameTest, ASaveThatCannotBeWrittenKeepsTheOldOneAndTheGameGoesOn) {
  ASSERT_TRUE(SaveToSlot(*game_, 0));
  std::string old = SaveFile();
  Play();
  std::string state = State();
  // A full disk: no byte can be written. The folder itself read-only as
  // well, for a user whom permissions bind.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{}, none{0, 0};
  getrlimit(RLIMIT_FSIZE, &limit);
  none.rlim_max = limit.rlim_max;
  std::filesystem::permissions(
      ".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  setrlimit(RLIMIT_FSIZE, &none);
  bool saved = SaveToSlot(*game_, 0);
  setrlimit(RLIMIT_FSIZE, &limit);
  std::filesystem::permissions(".", std::filesystem::perms::owner_all);
  EXPECT_FALSE(saved);
  EXPECT_EQ(game_->Message.text.view(), "The game could not be saved.");
  EXPECT_EQ(SaveFile(), old);
  EXPECT_EQ(State(), state);
  EXPECT_FALSE(std::filesystem::exists("SAVE0.SAV.tmp"));
}

// A place no walk reaches but a script can ask for, or a map file give.
TEST_F(SaveGameTest, PlacesAsFarAsThirtyTwoBitsGoSaveAndLoadBack) {
  EXPECT_EQ(Eval("PlaceActor(\"Ghost\", 2000000000, 112, 0)"), "1.00");
  EXPECT_EQ(Eval("PlaceActor(\"Walker\", -2147483648, 2147483647, 0)"), "1.00");
  Step(3);
  std::string saved = State();
  ASSERT_TRUE(SaveToSlot(*game_, 0));
  Start();
  ASSERT_TRUE(LoadFromSlot(*game_, 0));
  EXPECT_EQ(State(), saved);
  EXPECT_EQ(Named("Ghost").X, 2000000000);
}

// A save names each map by the name it was first gone to under; any other
// name of the same file finds the same map.
TEST_F(SaveGameTest, AMapSavedUnderAnotherNameOfItsFileIsTheSameMap) {
  Play();
  ASSERT_TRUE(SaveToSlot(*game_, 0));
  double loads = GlobalScriptEngine().FindVariable("loads2").number;
  std::filesystem::create_symlink("MAP2.DEF", "LINK2.DEF");
  ChangeSave("#map \"MAP2.DEF\"", "#map \"LINK2.DEF\"");
  ASSERT_TRUE(LoadFromSlot(*game_, 0));
  EXPECT_EQ(GlobalScriptEngine().FindVariable("loads2").number, loads) << "not loaded again";
  ASSERT_EQ(game_->Maps.Entries().size(), 2u);
  EXPECT_EQ(game_->Maps.Entries()[1].name, "LINK2.DEF");
  EXPECT_EQ(game_->Maps.Find("./MAP2.DEF"), game_->Maps.Entries()[1].map.get());

  // Both names in one save are one map twice.
  std::string text = FileText("SAVE0.SAV");
  std::size_t block = text.find("#map \"LINK2.DEF\"");
  std::string second = text.substr(block);
  second.replace(0, std::string("#map \"LINK2.DEF\"").size(), "#map \"MAP2.DEF\"");
  WriteFile("SAVE0.SAV", text + second);
  std::string before = State();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadFromSlot(*game_, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "engine: SAVE0.SAV: MAP2.DEF: a second name of a map the save holds\n");
  EXPECT_EQ(game_->Message.text.view(), "The save is for other maps.");
  EXPECT_EQ(State(), before);
}

}  // namespace
