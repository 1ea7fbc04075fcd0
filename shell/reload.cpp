// The maker's reload: the watch over the game's files, the reload on them
// through the saved-game machinery, and F8's restart.
#include "shell/reload.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "deffile/texthelp.h"
#include "input/keyboard.h"
#include "lint/deflint_game.h"
#include "platform/platform.h"
#include "script/script.h"
#include "shell/console.h"
#include "shell/engine.h"
#include "shell/message.h"
#include "shell/requests.h"
#include "shell/savegame.h"
#include "shell/travel.h"
#include "talk/talkfile.h"
#include "ui/skin.h"
#include "video/font.h"
#include "world/actor.h"
#include "world/tilemap.h"

namespace {

// The files the engine writes itself, which are no input of the game.
bool WrittenByEngine(const std::string& name) {
  if (name == kConsoleHistory) return true;
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    if (name == SlotFileName(slot)) return true;
  }
  return false;
}

// The names of a list that Joined made.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find(", ", start), text.size());
    names.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The files of the whole game that are not maps, loaded apart before
// anything of the game changes, and put in its place once the maps are.
struct StagedFiles {
  DefTree talk;
  Skin skin;
  std::array<std::uint8_t, kFontBufferBytes> font{};
};

StagedFiles StageFiles() {
  StagedFiles staged;
  LoadTalkFile(staged.talk, kSpaceTalkFile);
  if (FileExists(kSkinFileName)) LoadSkin(staged.skin, kSkinFileName);
  std::array<std::uint8_t, kFontBufferBytes> kept = FontBuffer;
  LoadFont(kFontFile);
  staged.font = std::exchange(FontBuffer, kept);
  return staged;
}

// Whether the place lies on the map, on a layer it has.
bool OnMap(const TileMap& map, const PlayerPlace& place) {
  return place.x >= 0 && place.y >= 0 && place.x / map.TileW < map.Width &&
         place.y / map.TileH < map.Height && place.layer < map.Layers;
}

// The current map entered afresh: the player put where they stood, or at
// the map's start when that place is gone.
void EnterAfresh(Game& game, const std::optional<PlayerPlace>& stood) {
  const Actor* start = CurrentPlayer(game);
  if (!start) return;
  PlayerPlace place{start->X, start->Y, start->Layer};
  if (stood && OnMap(game.Maps.Current(), *stood)) place = *stood;
  TravelTo(game, MapMove{Str255(game.Maps.CurrentName()), place.x, place.y, place.layer});
}

// Notes the file's cells of each map entered since the last frame, as its
// files give them (unchanged since it was loaded a moment ago).
void NoteFileCells(Game& game) {
  for (const MapSet::Entry& entry : game.Maps.Entries()) {
    if (game.Reload.fileCells.count(entry.name)) continue;
    try {
      game.Reload.fileCells[entry.name] = LoadMapApart(game, entry.name)->Cells;
    } catch (const FatalError&) {
      // A file changed already: the next reload keeps the map's cells whole.
    }
  }
}

// deflint's faults of the files named, the faults the engine passes over:
// each written to standard error, the first shown in the message window.
// True when there were any.
bool ShowFaults(Game& game, const std::vector<std::string>& files) {
  std::vector<GameFault> faults;
  try {
    faults = LintGame(".");
  } catch (const ScriptStop& stop) {
    std::fprintf(stderr, "%s: note: the check of the files stopped: %s\n", game.Program,
                 stop.reason);
  }
  std::erase_if(faults, [&](const GameFault& fault) {
    return std::find(files.begin(), files.end(), fault.file) == files.end();
  });
  for (const GameFault& fault : faults) std::fprintf(stderr, "%s\n", FaultLine(fault).c_str());
  if (faults.empty()) return false;
  ShowMessage(game, FaultLine(faults.front()));
  return true;
}

void Refuse(Game& game, const std::string& what, const std::string& why) {
  ShowMessage(game, why);
  std::fprintf(stderr, "%s: the game was not %s: %s\n", game.Program, what.c_str(), why.c_str());
}

// Why the game cannot start again on its files (the first map, the talk
// file, the skin or the font do not load); none when it can.
std::optional<std::string> RefuseRestart(const Game& game) {
  try {
    LoadMapApart(game, kFirstMapFile);
    StageFiles();
  } catch (const FatalError& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
  return std::nullopt;
}

}  // namespace

GameFileWatch::GameFileWatch(Game& game) {
  game.Reload.watch = std::make_unique<FileWatch>();
  FileWatch& watch = *game.Reload.watch;
  NoteGameReads([&watch](const std::string& name) {
    if (!WrittenByEngine(name)) watch.Add(name);
  });
}

GameFileWatch::~GameFileWatch() { NoteGameReads(nullptr); }

bool ReloadGame(Game& game, const std::string& files) {
  std::optional<PlayerPlace> stood;
  if (const Actor* player = CurrentPlayer(game))
    stood = PlayerPlace{player->X, player->Y, player->Layer};
  std::string current = game.Maps.CurrentName();
  try {
    StagedFiles staged = StageFiles();
    FreshLoad fresh = LoadOnFreshMaps(game, GatherSave(game), game.Reload.fileCells);
    game.Reload.fileCells = std::move(fresh.cells);
    game.TalkTree = std::move(staged.talk);
    GlobalSkin = std::move(staged.skin);
    FontBuffer = staged.font;
    game.Sound.ForgetChecks();
    for (const std::string& map : fresh.misfits) {
      if (map == current) EnterAfresh(game, stood);
    }
  } catch (const FatalError& e) {
    Refuse(game, "reloaded", e.what());
    return false;
  } catch (const std::bad_alloc&) {
    Refuse(game, "reloaded", "out of memory");
    return false;
  }
  if (!ShowFaults(game, Split(files))) ShowMessage(game, "Reloaded " + files + ".");
  CarryOutRequests(game);
  return true;
}

void CheckReload(Game& game) {
  NoteFileCells(game);
  std::string due = Joined(game.Reload.watch->Look(game.ElapsedMs));
  std::string files = platform::TakeReload(due);
  if (!files.empty()) ReloadGame(game, files);
  if (!Pressed(kKeyF8, game.Reload.restartKeyHeld)) return;
  if (std::optional<std::string> why = RefuseRestart(game)) {
    Refuse(game, "restarted", *why);
    return;
  }
  RestartGame(game);
  CarryOutRequests(game);
  game.Reload.watch->Forget();
  game.Reload.fileCells.clear();
}
