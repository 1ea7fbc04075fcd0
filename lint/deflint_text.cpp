// The checks of a game's text and of its translations.
#include "lint/deflint_text.h"

#include <map>
#include <utility>

#include "common/shortstring.h"
#include "common/textlines.h"
#include "common/words.h"
#include "deffile/texthelp.h"

namespace {

// The top-level blocks of a talk file, "#node NAME" and "#menu NAME", with
// the line of the first of each, as the file stands (nothing carried out).
using TalkBlockLines = std::map<std::pair<std::string, std::string>, std::size_t>;

TalkBlockLines BlockLines(const DefTree& tree) {
  TalkBlockLines blocks;
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t depth) {
    if (depth == 0 && (line.key == "#node" || line.key == "#menu")) {
      // The first opener of a name keeps its line, since try_emplace leaves an entry already there
      // alone. Trimming the value makes openers that differ only in outer spaces one block.
      blocks.try_emplace({line.key.str(), Trim(line.value.view()).str()}, number);
    }
  });
  return blocks;
}

std::string BlockName(const std::pair<std::string, std::string>& block) {
  // BlockLines lets in only the two keys, so whatever is not "#node" here is a menu.
  return std::string(block.first == "#node" ? "node" : "menu") + " \"" + block.second + "\"";
}

}  // namespace

std::vector<LintFault> TextFaults(const std::vector<codepage::Fault>& faults, int page) {
  std::vector<LintFault> found;
  found.reserve(faults.size());
  for (const codepage::Fault& fault : faults) {
    found.push_back({fault.line, "column " + std::to_string(fault.column) + ": " +
                                     codepage::Describe(fault, page) + ", so it shows as " +
                                     std::string(1, codepage::kMissing)});
  }
  return found;
}

std::vector<LintFault> CheckTextSettings(const TextSettingLines& found) {
  std::vector<LintFault> faults;
  if (found.encodingLine != 0 && !found.settings.utf8) {
    faults.push_back({found.encodingLine,
                      std::string(kEncodingKey) + " \"" + found.encoding +
                          "\" is no encoding the engine knows (only \"" + std::string(kUtf8Name) +
                          "\"), so the game's text is read as bytes of its code page"});
  }
  // The number in use is compared as text with what was written: "CodePage 999" leaves 437 in use
  // and is reported, while a written 437 equals itself and passes, though it is also the default.
  if (found.codePageLine != 0 && std::to_string(found.settings.codePage) != found.codePage) {
    faults.push_back({found.codePageLine, std::string(kCodePageKey) + " " + found.codePage +
                                              " is no code page the engine has (437, 850, 852 "
                                              "or 866), so it takes 437"});
  }
  return faults;
}

std::vector<LintFault> CheckMessages(std::string_view text) {
  std::vector<LintFault> faults;
  std::size_t number = 0;
  for (std::string_view line : SplitLines(text)) {
    // Counted before any line is passed over, so that the numbers match the file's own.
    ++number;
    MessageLine read = ReadMessageLine(line);
    if (!read.says || FindWord(read.key)) continue;
    std::string key = Str255(read.key).str();
    faults.push_back(
        {number, read.key.empty()
                     ? std::string("the line is not \"KEY = text\", so it says nothing")
                     : "\"" + key + "\" is no word of the engine, so it says nothing"});
  }
  return faults;
}

std::vector<LintFault> CompareTalkFiles(const DefTree& own, const DefTree& translation,
                                        const std::string& ownName) {
  std::vector<LintFault> faults;
  TalkBlockLines ownBlocks = BlockLines(own), translated = BlockLines(translation);
  for (const auto& [block, line] : ownBlocks) {
    if (!translated.count(block)) {
      faults.push_back({1, "the translation lacks the " + BlockName(block) + " of " + ownName +
                               " (line " + std::to_string(line) +
                               "), so the conversation ends there in this language"});
    }
  }
  // The same comparison turned round: now the block does stand in the translation, so the fault
  // can point at it.
  for (const auto& [block, line] : translated) {
    if (!ownBlocks.count(block)) {
      faults.push_back({line, "the " + BlockName(block) + " is not in " + ownName +
                                  ", so nothing of the game's own leads here"});
    }
  }
  return faults;
}
