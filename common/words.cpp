// The table of the engine's words and the lines of MESSAGES.TXT.
#include "common/words.h"

#include "common/shortstring.h"
#include "common/textlines.h"

namespace {

// Starts every word in English, lets the lines of MESSAGES.TXT with a known key overwrite it, and
// fills in file names when a text is asked for. The check matters because EnglishText indexes
// kWords by the Word's value.
static_assert(
    [] {
      for (std::size_t i = 0; i < kWordCount; ++i) {
        if (static_cast<std::size_t>(kWords[i].word) != i) return false;
      }
      return true;
    }(),
    "kWords lists the words in the order of Word");

// The result is a view into the argument; text of blanks alone gives an empty one.
std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<Word> FindWord(std::string_view key) {
  for (const WordText& entry : kWords) {
    if (entry.key == key) return entry.word;
  }
  return std::nullopt;
}

MessageLine ReadMessageLine(std::string_view line) {
  std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty() || trimmed.starts_with("//")) return {};
  // Only the first "=" separates, so "SoundOn = a=b" gives the text "a=b".
  std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return {true, {}, trimmed};
  return {true, TrimBlanks(trimmed.substr(0, equals)), TrimBlanks(trimmed.substr(equals + 1))};
}

Words::Words() {
  for (const WordText& entry : kWords) texts_[static_cast<std::size_t>(entry.word)] = entry.english;
}

void Words::Read(std::string_view text) {
  for (std::string_view line : SplitLines(text)) {
    MessageLine read = ReadMessageLine(line);
    std::optional<Word> word = read.says ? FindWord(read.key) : std::nullopt;
    // An empty text after "=" also replaces the English.
    if (word) texts_[static_cast<std::size_t>(*word)] = Str255(read.text).str();
  }
}

std::string Words::Text(Word word, std::string_view file) const {
  std::string text = Text(word);
  // The search resumes behind the inserted name, so a name that itself holds "{file}" cannot loop:
  // in "Loaded {file}." with "A.SAV", found at 7, it goes on at 12.
  for (std::size_t at = text.find(kFilePlaceholder); at != std::string::npos;
       at = text.find(kFilePlaceholder, at + file.size())) {
    text.replace(at, kFilePlaceholder.size(), file);
  }
  return text;
}
