// The sound functions of the script language, on the game's sound board,
// with effects counted on the game's own clock.
#include "shell/sound_functions.h"

#include "common/gamefiles.h"
#include "input/keyboard.h"
#include "script/engine.h"
#include "shell/game.h"
#include "shell/message.h"

namespace {

void SetResult(ScriptValue& result, bool done) { result = MakeNumber(done ? 1 : 0); }

// The one text argument of PlaySound and PlayMusic; none otherwise.
const ScriptText* FileArg(ScriptArgs args) { return args.size() == 1 ? TextArg(args[0]) : nullptr; }

// PlaySound(file): 1 when the effect plays.
void PlaySoundOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (const ScriptText* file = FileArg(args)) {
    SetResult(result, game.Sound.PlayEffect(std::string(file->view()), game.ElapsedMs));
  }
}

// PlayMusic(file): 1 when the tune plays (also when it played already).
void PlayMusicOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (const ScriptText* file = FileArg(args)) {
    SetResult(result, game.Sound.PlayMusic(std::string(file->view())));
  }
}

// StopMusic(): 1 when a tune was playing.
void StopMusicOf(Game& game, ScriptValue& result, ScriptArgs args) {
  if (args.empty()) SetResult(result, game.Sound.StopMusic());
}

constexpr GameFunction kFunctions[] = {
    {kPlaySoundName, PlaySoundOf}, {kPlayMusicName, PlayMusicOf}, {"StopMusic", StopMusicOf}};

}  // namespace

SoundFunctions::SoundFunctions(Game& game) : GameFunctions(game, kFunctions) {}

void CheckMuteKey(Game& game) {
  if (Pressed(kKeyM, game.MuteKeyHeld)) {
    game.Sound.ToggleMute();
    ShowMessage(game, game.Messages.Text(game.Sound.Muted() ? Word::SoundOff : Word::SoundOn));
  }
}
