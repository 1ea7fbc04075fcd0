// Translations of a game: a folder lang/XX/ for each language XX (two or
// three lower-case letters) whose files stand in for the game's files of
// the same names while that language is chosen. The program chooses one
// language at most for the game in the current folder, and every file of
// the game is then read as GameFileToRead names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The folder of the translations, in the game's folder.
inline constexpr std::string_view kLanguageFolder = "lang";

// Whether the text is a language's code: two or three letters a to z.
bool IsLanguageCode(std::string_view code);

// The code a preference names, as the environment or a browser writes it:
// the part before a "_", "-", "." or "@", in lower case ("de_AT.UTF-8" and
// "de-AT" are "de"); empty when that is no code.
std::string LanguageOf(std::string_view preference);

// The languages an environment asks for, as gettext reads them: none when
// the locale (the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty) is "C" or "POSIX" or there is none; else the list of LANGUAGE
// (names parted by ":") when it is not empty, else the locale. `get` gives
// a variable's value, or null when it is not set.
std::vector<std::string> EnvironmentLanguages(const char* (*get)(const char* variable));

// Whether the game in the current folder has a lang/ folder at all.
bool HasLanguageFolder();

// The languages the game in the folder has: the folders lang/XX/ whose
// names are codes, sorted.
std::vector<std::string> GameLanguages(const std::string& folder = ".");

// The first of the preferences (codes, or names as LanguageOf reads them)
// that the game in the current folder has; empty for none.
std::string FirstGameLanguage(const std::vector<std::string>& preferences);

// Chooses the language whose files stand in for the game's own from now
// on; empty chooses none. ChosenLanguage() tells it.
void ChooseLanguage(const std::string& code);
const std::string& ChosenLanguage();

// The file NAME as the game reads it: the chosen language's
// lang/XX/NAME when something stands under that name there, else NAME.
// A name that is not a path inside the game folder (GamePath) is never
// translated.
std::string GameFileToRead(const std::string& name);
