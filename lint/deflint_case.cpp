// Looking up a missing name in other letter cases, one part of its path at
// a time.
#include "lint/deflint_case.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

// Entries of a folder looked at for one part of a name: a folder holding
// more is not searched to its end.
constexpr int kMostEntries = 100000;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The first name in sorted order of the folder's entries that equals the
// part letter case aside; none when there is none.
std::optional<std::string> OtherCase(const fs::path& folder, const std::string& part) {
  std::error_code error;
  std::set<std::string> found;
  int looked = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end && looked < kMostEntries;
       it.increment(error), ++looked) {
    std::string name = it->path().filename().string();
    if (Lower(name) == Lower(part)) found.insert(name);
  }
  if (found.empty()) return std::nullopt;
  return *found.begin();
}

}  // namespace

std::string CaseHint(const fs::path& folder, std::string_view name) {
  std::error_code error;
  if (name.empty() || fs::exists(folder / fs::path(name), error)) return "";
  fs::path at = folder.empty() ? fs::path(".") : folder;
  fs::path spelled;
  bool changed = false;
  for (const fs::path& part : fs::path(name).lexically_normal()) {
    std::string text = part.string();
    if (text == "." || text == ".." || part.has_root_directory() || fs::exists(at / part, error)) {
      at /= part;
      spelled /= part;
      continue;
    }
    std::optional<std::string> other = OtherCase(at, text);
    if (!other) return "";
    at /= *other;
    spelled /= *other;
    changed = true;
  }
  if (!changed || !fs::exists(at, error)) return "";
  return "; did you mean " + spelled.string() + "?";
}
