// Keys that are not keys of their block, and the nearest real key.
#include "lint/deflint_keys.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "deffile/defline.h"

namespace {

// The cast comes first because std::tolower is undefined for negative values, which bytes above
// 127 are where char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The edits (a letter added, dropped, changed, or two neighbours swapped)
// that turn one word into the other, letter case aside.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] holds the fewest edits between the first i characters of a and the first j of b.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t change = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Two swapped neighbours cost one edit, not two changes: "Heigth" against "Height" gives 1.
      // Both indexes must exceed 1, as the step reaches back two rows and columns.
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The block whose body holds the line: its opener's key, "" at the top level.
std::string_view OpenerOf(const DefLine& line) {
  const DefLine* owner = BlockOf(line);
  return owner ? owner->key.view() : std::string_view();
}

bool IsKeyLine(const DefLine& line) {
  return line.lineClass == KeywordLine || line.lineClass == PlainLine ||
         line.lineClass == BlockOpen;
}

std::string KeyFault(const DefLine& line, std::string_view opener,
                     std::span<const std::string_view> keys) {
  std::string where = opener.empty() ? "at the top level" : "in \"" + std::string(opener) + "\"";
  std::string message = "\"" + line.key.str() + "\" is not a key read " + where;
  if (keys.empty()) return message + ", where only script lines run";
  std::string_view nearest = NearestKey(line.key.view(), keys);
  if (nearest.empty()) return message + ", so the line is passed over";
  return message + ": did you mean " + std::string(nearest) + "?";
}

}  // namespace

std::string_view NearestKey(std::string_view word, std::span<const std::string_view> keys) {
  std::string_view best;
  std::size_t bestDistance = 0;
  for (std::string_view key : keys) {
    std::size_t distance = EditDistance(word, key);
    // The strict comparison keeps the earlier key on a tie, so the order of the list decides the
    // suggestion.
    if (best.empty() || distance < bestDistance) {
      best = key;
      bestDistance = distance;
    }
  }
  // The limit is a third of the shorter word, but at least one edit: 6 letters allow 2, 5 allow 1.
  // With no keys, best stays empty and so does the result.
  std::size_t allowed = std::max<std::size_t>(1, std::min(word.size(), best.size()) / 3);
  return bestDistance <= allowed ? best : std::string_view();
}

std::vector<LintFault> CheckKeys(const DefTree& tree, const DefFormat& format) {
  std::vector<LintFault> faults;
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    if (IsKeyLine(line)) {
      std::string_view opener = OpenerOf(line);
      // Null leaves the line unchecked, whereas a block listed with an empty key list has each of
      // its key lines reported.
      const DefBlockKeys* block = FindBlockKeys(format, opener);
      // The match is exact while NearestKey ignores case, so "height" for "Height" is a fault, at
      // distance 0 from its suggestion.
      if (block &&
          std::find(block->keys.begin(), block->keys.end(), line.key.view()) == block->keys.end()) {
        faults.push_back({number, KeyFault(line, opener, block->keys)});
      }
    }
  });
  return faults;
}
