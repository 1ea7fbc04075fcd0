// Choosing the game's language and naming it to the scripts.
#include "shell/language.h"

#include <cstdio>

#include "common/gamelang.h"
#include "platform/platform.h"
#include "script/engine.h"
#include "shell/engine.h"

void ChooseGameLanguage(const Game& game, const std::optional<std::string>& asked) {
  // A language asked for is the only candidate, so when the game lacks it the preferred languages
  // are not tried.
  std::string code =
      FirstGameLanguage(asked ? std::vector<std::string>{*asked} : platform::PreferredLanguages());
  // An empty text asked for also leaves the code empty, but is not reported.
  if (asked && code.empty() && !asked->empty()) {
    std::fprintf(stderr, "%s: the game has no translation %s (lang/%s/): it is played in its own\n",
                 game.Program, asked->c_str(), asked->c_str());
  }
  ChooseLanguage(code);
  platform::NoteLanguage(code);
}

void NameLanguage() {
  if (HasLanguageFolder()) {
    // Start-up calls ChooseGameLanguage first, so the code is already settled here.
    GlobalScriptEngine().FindVariable(kLanguageVariable) = MakeText(ChosenLanguage());
  }
}
