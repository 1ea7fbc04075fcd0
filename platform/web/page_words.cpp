// page-words: the words of a game's web page, for make_site. Prints, as a
// script for the page, the languages the game has (its lang/ folders) and
// for each language, and for the game's own files, the page's words
// (the Page... words of the engine's table) as that language's
// MESSAGES.TXT gives them, read as the engine reads it and turned into
// UTF-8 from the game's code page:
//
//   var GameWords = {"languages":["de"],"words":{"":{...},"de":{...}}};
//
//   page-words GAME-FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/gamefiles.h"
#include "common/gamelang.h"
#include "common/words.h"
#include "deffile/gametext.h"
#include "deffile/texthelp.h"

namespace {

constexpr std::string_view kPagePrefix = "Page";

// The text as a JSON string: page bytes turned into UTF-8, quotes,
// backslashes and control characters escaped.
std::string Json(std::string_view text, int page) {
  std::string json = "\"";
  for (char byte : text) {
    auto code = static_cast<std::uint8_t>(byte);
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += byte;
    } else if (code < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      json += escaped;
    } else {
      json += codepage::EncodeUtf8(codepage::CharacterOf(page, code));
    }
  }
  return json + "\"";
}

// Chooses the language and reads how the game's text is written in it;
// the code page.
int SetLanguage(const std::string& code) {
  ChooseLanguage(code);
  SetGameText(ReadTextSettings(kFirstMapFile));
  return GameText().codePage;
}

// The page's words in the language chosen now, as a JSON object.
std::string PageWords(int page) {
  Words words;
  if (FileExists(kMessagesFile)) {
    std::vector<std::uint8_t> text = ReadGameTextFile(kMessagesFile, kMessagesFileLimit);
    words.Read({reinterpret_cast<const char*>(text.data()), text.size()});
  }
  std::string json = "{";
  for (const WordText& entry : kWords) {
    if (!entry.key.starts_with(kPagePrefix)) continue;
    if (json.size() > 1) json += ",";
    json += Json(entry.key, codepage::kDefaultPage) + ":" + Json(words.Text(entry.word), page);
  }
  return json + "}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: page-words GAME-FOLDER\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::current_path(argv[1], error);
  if (error) {
    std::fprintf(stderr, "page-words: cannot enter %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  try {
    std::string list, words = "\"\":" + PageWords(SetLanguage(""));
    for (const std::string& code : GameLanguages()) {
      list += (list.empty() ? "\"" : ",\"") + code + "\"";
      words += ",\"" + code + "\":" + PageWords(SetLanguage(code));
    }
    std::printf("var GameWords = {\"languages\":[%s],\"words\":{%s}};\n", list.c_str(),
                words.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "page-words: %s\n", e.what());
    return 1;
  }
  return 0;
}
