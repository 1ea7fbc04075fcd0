// The language a game is played in: chosen at start-up from lang/'s
// translations (common/gamelang.h), and told to the game's scripts.
#pragma once

#include <optional>
#include <string>

struct Game;

// The variable that holds the chosen language's code in a game that has
// a lang/ folder.
inline constexpr const char* kLanguageVariable = "Language";

// Chooses the language of the game in the current folder: the one asked
// for (--lang), else the first of the platform's preferred languages that
// the game has; none when the game lacks it, which a language asked for
// tells on standard error. A recorded session notes the choice.
void ChooseGameLanguage(const Game& game, const std::optional<std::string>& asked);

// In a game that has a lang/ folder, sets Language to the chosen code (the
// empty text for none); a game without one has no such variable.
void NameLanguage();
