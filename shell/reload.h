// The maker's reload (with --debug): the files the game reads are watched
// while it plays, and once a change has settled the game is reloaded at
// that moment, as if it had been saved just before the change and that
// save loaded on the new files. A map whose kept state no longer fits its
// files is entered afresh, the player put where they stood. A reload that
// would end the engine (a file missing, unreadable or refused) is not
// made: the game goes on as it was and the message window says why. F8
// restarts the game from its beginning on the current files.
#pragma once

#include <cstdint>
#include <string>

struct Game;

constexpr std::uint8_t kKeyF8 = 0x42;

// Watches, for as long as the object lives, every file of the game that is
// read (but the saves and the console's history, which the engine writes
// itself).
class GameFileWatch {
 public:
  explicit GameFileWatch(Game& game);
  ~GameFileWatch();
  GameFileWatch(const GameFileWatch&) = delete;
  GameFileWatch& operator=(const GameFileWatch&) = delete;
};

// Reloads the game on its files as they are now; `files` names what
// changed for the message ("Reloaded MAP1.DEF."). True when reloaded; a
// refusal is shown in the message window and on standard error. The faults
// that deflint finds in the files that changed, which the engine passes
// over, are written to standard error and the first is shown in the
// message window in place of the note ("MAP1.DEF:3: ...").
bool ReloadGame(Game& game, const std::string& files);

// Once per frame in the maker's mode, after the frame's ticks: reloads the
// game when the watch's change has settled (or, when a session is played
// back, when the session reloaded), and restarts it when F8 is pressed.
void CheckReload(Game& game);
