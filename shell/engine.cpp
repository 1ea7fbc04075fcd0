// The engine's entry: start-up in its fixed order, the frame loop, and a
// shut-down that also runs, as far as start-up got, when a fatal error or a
// request to quit unwinds to here.
#include "shell/engine.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "common/datafolder.h"
#include "common/fatal.h"
#include "common/gamelang.h"
#include "common/toolmain.h"
#include "deffile/gametext.h"
#include "deffile/texthelp.h"
#include "input/keyboard.h"
#include "input/timer.h"
#include "platform/platform.h"
#include "script/script.h"
#include "shell/console.h"
#include "shell/language.h"
#include "shell/message.h"
#include "shell/overlay.h"
#include "shell/player.h"
#include "shell/requests.h"
#include "shell/reload.h"
#include "shell/savegame.h"
#include "shell/screenshot.h"
#include "shell/sound_functions.h"
#include "shell/start_options.h"
#include "shell/talk_target.h"
#include "shell/title.h"
#include "shell/travel.h"
#include "shell/world_functions.h"
#include "talk/conversation.h"
#include "talk/talkfile.h"
#include "talk/window_presentation.h"
#include "ui/skin.h"
#include "ui/window.h"
#include "video/font.h"
#include "video/pcx.h"
#include "video/screen.h"
#include "world/actor.h"
#include "world/draw.h"
#include "world/gamelist.h"
#include "world/tilemap.h"

namespace {

constexpr std::uint16_t kTickRate = 1000 / kMsPerTick;  // timer ticks per second
constexpr int kTicksPerWorldStep = 4;                   // 25 world steps per second

// The window presentation, and a request to quit noticed on every jump.
constexpr Presentation kEnginePresentation{ShowTextInWindow, ChooseInWindow, platform::PollQuit};

void ShowNote(Game& game, const ScreenshotNote& note) {
  ShowMessage(game, game.Messages.Text(note.word, note.file));
}

// The game's own words for the engine's, when it gives them.
void LoadWords(Words& words) {
  if (!FileExists(kMessagesFile)) return;
  std::vector<std::uint8_t> text = ReadGameTextFile(kMessagesFile, kMessagesFileLimit);
  words.Read({reinterpret_cast<const char*>(text.data()), text.size()});
}

// Space runs the global conversation; the loop then waits for Space to be
// let go and drops the ticks counted meanwhile, so that the world does not
// jump ahead by the conversation's length.
void TalkOnSpace(Game& game) {
  Converse(game, game.TalkTree);
  WaitUntilReleased(kKeySpace);
  platform::DropTicks(TickCount);
  CarryOutRequests(game);
}

// Sets a flag of the game for as long as it lives.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

// The first map with everything it names, the game's name from it, then
// the palette of its tile set, then the arrival there. "Player" is
// registered first: actors are bound to their controllers as they are read.
void LoadWorld(Game& game) {
  game.Controllers.Register(PlayerController(game), "Player");
  TileMap& map = game.Maps.Enter(kFirstMapFile);
  platform::SetTitle(GameTitle(map));
  SetTileSetPalette(map);
  SetStartVariables(game.Options);
  ArriveAtStart(game, Str255(kFirstMapFile));
}

// What start-up has changed in the machine, so that shut-down undoes
// exactly that much.
struct MachineState {
  bool display = false;
  bool keyboard = false;
  bool timer = false;
  bool debugLog = false;
};

// Undoes start-up in the shut-down order: sound (which the game's first
// sound opened), timer, keyboard, display.
void Restore(MachineState& machine) {
  platform::CloseSound();
  if (machine.timer) RemoveTimer();
  machine.timer = false;
  if (machine.keyboard) RemoveKeyboard();
  machine.keyboard = false;
  if (machine.display) SetTextMode();
  machine.display = false;
}

// Runs a load of start-up; memory that cannot be had for it is reported
// with the file it reads (the map's own files: with the map).
template <typename Load>
void Loading(const char* file, Load load) {
  try {
    load();
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory(std::string("loading ") + file);
  }
}

// SIGINT, SIGTERM and the window's close end the program in order also
// while a file's own loop runs in a walk (in a conversation's jumps, the
// engine's presentation polls).
void StayStoppable() {
  platform::CatchStopSignals();
  GlobalDefWalk().SetPoll(platform::PollQuit);
}

void InitModules(Game& game) {
  StayStoppable();
  Loading(kSkinFileName, InitSkinModule);
  game.TalkPresentation = kConsolePresentation;
}

void PlaceMessageWindow(FramedWindow& window) {
  window = FramedWindow();
  window.x = 6;
  window.y = 160;
  window.w = 308;
  window.h = 32;
}

void Report(const char* program, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program, text.c_str());
}

// The files a recorded or played session notes: the game's, each as the
// game reads it (its translation's, where the language chosen has one),
// and its saves as they are before the game can write one.
std::vector<std::string> SessionFiles() {
  std::vector<std::string> files;
  for (const std::string& name : ListGameFiles(".")) files.push_back(GameFileToRead(name));
  for (int slot = 0; slot < kSaveSlots; ++slot) files.push_back(SlotFileName(slot));
  return files;
}

void StartUp(MachineState& machine, Game& game) {
  // The language, then how the game's text is written (in the files of
  // that language), before its first text file is read.
  ChooseGameLanguage(game, game.Options.language);
  SetGameText(ReadTextSettings(kFirstMapFile));
  NameLanguage();
  InitModules(game);
  if (std::string note = platform::NoteGameFiles(SessionFiles); !note.empty())
    Report(game.Program, note);
  SetGraphicsMode();
  machine.display = true;
  Loading(kFontFile, [] { LoadFont(kFontFile); });
  InstallKeyboard();
  WatchScreenshotKey(game.Screenshots);
  machine.keyboard = true;
  Loading(kFirstMapFile, [&game] { LoadWorld(game); });
  game.TalkPresentation = kEnginePresentation;
  Loading(kSpaceTalkFile, [&game] { LoadTalkFile(game.TalkTree, kSpaceTalkFile); });
  Loading(kMessagesFile, [&game] { LoadWords(game.Messages); });
  PlaceMessageWindow(game.MessageWindow);
  game.CameraX = 0;
  game.CameraY = 0;
  InstallTimer(kTickRate);
  machine.timer = true;
  game.TickPhase = 0;
  game.ElapsedMs = 0;
  CreateDebugLog(game);
  machine.debugLog = true;
}

// The debug log is closed first; a failure to close it is fatal like any
// other, and the rest of the machine is then put back by the error path.
// After an error the log is left to the process end: every line was
// flushed as it was written.
void ShutDown(MachineState& machine, Game& game) {
  if (machine.debugLog) {
    machine.debugLog = false;
    CloseDebugLog(game);
  }
  platform::EndSession();
  Restore(machine);
}

}  // namespace

void StepWorld(Game& game) {
  std::optional<PlayerPlace> before = PlayerPlaceNow(game);
  {
    Raised stepping(game.StepUnderWay);
    WorldStep(game.Maps.Current());
  }
  CarryOutStepRequests(game, before);
}

void ProcessTicks(Game& game, std::int64_t n, const TickActions& actions) {
  for (std::int64_t i = 0; i < n; ++i) {
    if (i != 0 && i % kTickRate == 0) platform::PollQuit();
    {
      Raised ticking(game.TickUnderWay);
      if (game.TickPhase % kTicksPerWorldStep == 0 && actions.worldStep) actions.worldStep();
      if (KeyState[kKeySpace] && actions.onSpace) actions.onSpace();
    }
    game.TickPhase = static_cast<std::uint16_t>(game.TickPhase + 1);
    game.ElapsedMs += kMsPerTick;
  }
}

void FrameLoop(Game& game, const TickActions& actions) {
  while (!KeyState[kKeyEscape]) {
    // Tab is a key like the others, so a replay holds it where the player did.
    std::int64_t ticks = platform::TakeTicks(TickCount);
    ProcessTicks(game, KeyState[kKeyTab] ? ticks * kFastForward : ticks, actions);
    if (actions.afterTicks) actions.afterTicks();
    if (std::optional<ScreenshotNote> note = TakeScreenshotNote(game.Screenshots))
      ShowNote(game, *note);
    ClearBuffer(ScreenBuffer);
    DrawMap(game.CameraX, game.CameraY, game.Maps.Current());
    DrawMessage(game);
    DrawOverlay(game);
    WaitRetrace();
    CopyToScreen(ScreenBuffer);
    if (TakeScreenshotPress(game.Screenshots)) ShowNote(game, SaveScreenshot(ScreenBuffer));
  }
}

void RestartGame(Game& game) {
  game.Sound.StopMusic();
  game.Sound.HoldEffects({}, 0);
  game.Maps = MapSet(&game.Controllers);
  game.PutAt.reset();
  game.AskedMove.reset();
  game.AskedLoad.reset();
  game.AskedSaves.reset();
  game.Message = GameMessage();
  ForgetVariables();
  InitSkinModule();
  LoadFont(kFontFile);
  LoadWorld(game);
  LoadTalkFile(game.TalkTree, kSpaceTalkFile);
  game.CameraX = 0;
  game.CameraY = 0;
  game.TickPhase = 0;
  game.ElapsedMs = 0;
  ApplyStartPlace(game, game.Options);
  platform::DropTicks(TickCount);
}

int RunEngine(Game& game, const char* program) {
  MachineState machine;
  game.Program = program;
  game.Sound.OnNoDevice([program](const std::string& why) {
    Report(program, "no sound device (" + why + "): the game plays silently");
  });
  WorldFunctions functions(game);
  SaveFunctions saveFunctions(game);
  SoundFunctions soundFunctions(game);
  std::optional<GameFileWatch> watch;
  if (game.Options.debug) watch.emplace(game);
  try {
    try {
      if (std::optional<std::string> why = RefuseStartOptions(game, game.Options)) {
        Report(program, *why);
        return kUsageStatus;
      }
      StartUp(machine, game);
      ApplyStartPlace(game, game.Options);
      FrameLoop(game, TickActions{[&game] {
                                    StepWorld(game);
                                    CountWorldStep(game);
                                  },
                                  [&game] { TalkOnSpace(game); },
                                  [&game] {
                                    if (CheckSaveKeys(game)) CarryOutRequests(game);
                                    CheckMuteKey(game);
                                    if (game.Options.debug) {
                                      CheckOverlayKey(game);
                                      CheckConsoleKey(game);
                                      CheckReload(game);
                                    }
                                  }});
    } catch (const platform::QuitRequested&) {
      // The window was closed: shut down as after Escape.
    }
    ShutDown(machine, game);
    return 0;
  } catch (const FatalError& e) {
    Restore(machine);
    Report(program, e.what());
  } catch (const std::bad_alloc&) {
    Restore(machine);
    Report(program, "out of memory");
  } catch (const ScriptStop&) {
    Restore(machine);
    throw;
  }
  return 1;
}

int RunEngine() {
  Game game;
  return RunEngine(game);
}

int RunEngine(const char* program, const std::string& folder) {
  return RunEngine(program, folder, StartOptions());
}

int RunEngine(const char* program, const std::string& folder, const StartOptions& options) {
  return RunEngine(program, folder, options, std::nullopt);
}

int RunEngine(const char* program, const std::string& folder, const StartOptions& options,
              const std::optional<std::string>& userData) {
  std::error_code error;
  if (!folder.empty()) std::filesystem::current_path(folder, error);
  if (error) {
    Report(program, "cannot enter the game folder " + folder + ": " + error.message());
    return 1;
  }
  if (userData) {
    try {
      UseDataFolder(UserDataFolder(userData->empty() ? FirstMapTitle() : *userData));
    } catch (const FatalError& e) {
      Report(program, e.what());
      return 1;
    }
  }
  Game game;
  game.Options = options;
  return RunEngine(game, program);
}
