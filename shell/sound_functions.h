// The script functions of sound, PlaySound(file), PlayMusic(file) and
// StopMusic(), and the M key that mutes. Each function gives 1 when it
// played (or stopped) and 0 otherwise; a call with the wrong number or
// kinds of arguments gives the empty text.
#pragma once

#include "shell/game_functions.h"

// Installs the three functions on the program's script engine, acting on
// the game's sound board, for as long as the object lives; removes them
// when it goes.
class SoundFunctions : public GameFunctions {
 public:
  explicit SoundFunctions(Game& game);
};

// Once a frame: a press of M (held now, not at the last frame) mutes all
// sound or lets it be heard again, and the message window says which.
void CheckMuteKey(Game& game);
