// The game's translations and the language chosen for it.
#include "common/gamelang.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/gamepath.h"

namespace {

// Reduces language preferences to codes, matches them against the translation folders present and
// redirects file names to the chosen one. FirstGameLanguage passes each preference through
// LanguageOf and looks it up in the list from GameLanguages. ChooseLanguage stores its code
// unchecked in one string shared by the whole program, which GameFileToRead consults on every
// call, so a new choice affects only names resolved after it.
constexpr std::size_t kMaxLanguages = 1000;  // folders of lang/ looked at, at most

std::string chosen;  // the language whose files stand in; empty for none

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

bool IsLanguageCode(std::string_view code) {
  return (code.size() == 2 || code.size() == 3) &&
         std::all_of(code.begin(), code.end(), IsLowerLetter);
}

std::string LanguageOf(std::string_view preference) {
  std::string code(preference.substr(0, preference.find_first_of("_-.@")));
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return IsLanguageCode(code) ? code : std::string();
}

std::vector<std::string> EnvironmentLanguages(const char* (*get)(const char* variable)) {
  std::string locale;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = get(variable);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // "C.UTF-8" counts as "C" too; returning here means LANGUAGE is not even looked at.
  if (locale.empty() || locale == "C" || locale.starts_with("C.") || locale == "POSIX") return {};
  const char* list = get("LANGUAGE");
  if (!list || !*list) return {locale};
  std::vector<std::string> names;
  for (std::string_view rest = list; !rest.empty();) {
    // Without a colon the rest of the list is the last name; empty names are skipped, so "de::en"
    // gives "de" and "en".
    std::size_t colon = std::min(rest.find(':'), rest.size());
    if (colon > 0) names.emplace_back(rest.substr(0, colon));
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  return names;
}

bool HasLanguageFolder() {
  std::error_code error;
  return std::filesystem::is_directory(std::string(kLanguageFolder), error);
}

std::vector<std::string> GameLanguages(const std::string& game) {
  std::vector<std::string> codes;
  std::error_code error;
  // A missing or unreadable folder sets the error instead of throwing, and the result is then
  // empty.
  std::filesystem::directory_iterator folder(std::filesystem::path(game) / kLanguageFolder, error);
  for (std::size_t seen = 0;
       !error && folder != std::filesystem::directory_iterator() && seen < kMaxLanguages;
       folder.increment(error), ++seen) {
    std::string name = folder->path().filename().string();
    std::error_code kind;
    if (IsLanguageCode(name) && folder->is_directory(kind)) codes.push_back(name);
  }
  // FirstGameLanguage's binary search relies on this order.
  std::sort(codes.begin(), codes.end());
  return codes;
}

std::string FirstGameLanguage(const std::vector<std::string>& preferences) {
  std::vector<std::string> game = GameLanguages();
  for (const std::string& preference : preferences) {
    std::string code = LanguageOf(preference);
    // A preference that is no code arrives here empty and matches nothing, as the list holds only
    // valid codes.
    if (std::binary_search(game.begin(), game.end(), code)) return code;
  }
  return {};
}

void ChooseLanguage(const std::string& code) { chosen = code; }

const std::string& ChosenLanguage() { return chosen; }

std::string GameFileToRead(const std::string& name) {
  if (chosen.empty()) return name;
  std::optional<std::string> path = GamePath(name);
  if (!path) return name;
  std::string translated = std::string(kLanguageFolder) + "/" + chosen + "/" + *path;
  struct stat info {};
  // lstat does not follow links, so even a dangling link counts as the translation and is named
  // instead of the original.
  return lstat(translated.c_str(), &info) == 0 ? translated : name;
}
