// The first lines of searched blocks, and text lines longer than the
// windows of a conversation show.
#include "lint/deflint_first.h"

#include <string>

#include "deffile/defline.h"
#include "deffile/texthelp.h"
#include "talk/window_presentation.h"
#include "ui/window.h"

namespace {

// Blanks around the value are trimmed, and a line without a value gives its key alone, with no
// blank after it.
std::string Written(const DefLine& line) {
  Str255 value = Trim(line.value);
  return line.key.str() + (value.empty() ? "" : " " + value.str());
}

// A null block stands for the top level of the file; blockNumber is read only when there is a
// block.
std::string FirstLineFault(const DefLine& line, const DefLine* block, std::size_t blockNumber) {
  std::string where = block ? "\"" + block->key.str() + "\" (line " + std::to_string(blockNumber) +
                                  "), whose lines lookups search"
                            : "the file, whose lines lookups search";
  // An "#if" or "#while" loses its body along with itself and a "_build" loses the line it would
  // make; for other directives the message adds nothing here.
  bool holds = line.lineClass == IfLine || line.lineClass == WhileLine;
  bool builds = line.lineClass == BuildLine;
  return "\"" + Written(line) + "\" stands first in " + where + ": it is never carried out" +
         (holds    ? ", nor are the lines inside it"
          : builds ? ", so its line is never made"
                   : "") +
         "; put a setting or a comment line before it";
}

// A line's text with its trailing blanks (those before a "//") left out.
std::string_view Shown(std::string_view text) {
  // For "Hi" followed by two blanks the last other character is at 1, so two characters are kept;
  // a text of blanks alone gives an empty view.
  std::size_t end = text.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The text must be at least `width` long, since substr throws std::out_of_range past the end; both
// callers report only longer texts.
std::string CutFault(const char* what, std::string_view text, std::size_t width) {
  return std::string(what) + " has " + std::to_string(text.size()) + " characters, and a window " +
         "shows " + std::to_string(width) + ": \"" + std::string(text.substr(width)) +
         "\" is cut off";
}

}  // namespace

std::vector<LintFault> CheckFirstLines(const DefTree& tree, const DefFormat& format) {
  std::vector<LintFault> faults;
  std::vector<std::size_t> numbers;  // the line number of each block opener met, by depth
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t depth) {
    // Cuts off the entries of deeper blocks already left, then notes this line before the tests
    // below return, so a block's first line finds its opener's number one depth up.
    numbers.resize(depth + 1);
    numbers[depth] = number;
    if (!IsDirective(line.lineClass)) return;
    const DefLine* block = line.parent;
    bool first = block ? block->children.first == &line : tree.first == &line;
    // The first line inside an "#if" or "#while" is passed over, because its parent is no
    // BlockOpen line.
    if (!first || (block && block->lineClass != BlockOpen)) return;
    // An empty key asks about the top level of the file.
    if (!SearchedByLookups(format, block ? block->key.view() : std::string_view())) return;
    faults.push_back({number, FirstLineFault(line, block, depth > 0 ? numbers[depth - 1] : 0)});
  });
  return faults;
}

std::vector<LintFault> CheckCutText(const DefTree& tree) {
  std::vector<LintFault> faults;
  const auto pager = static_cast<std::size_t>(PagerColumns());
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    if (line.key == "\\") {
      // Trailing blanks don't count, so a line is not reported when only blanks would be cut off.
      std::string_view text = Shown(line.value.view());
      if (text.size() > pager) faults.push_back({number, CutFault("the line", text, pager)});
    } else if (line.key == "menuitem") {
      Str255 rest(line.value);
      Str255 label = NextToken(rest);
      // An opening quote left on the token is not counted as part of the label's width.
      std::string_view shown = label.view().substr(!label.empty() && label[0] == '"' ? 1 : 0);
      if (shown.size() > static_cast<std::size_t>(kMaxMenuLabel)) {
        faults.push_back({number, CutFault("the menu item's label", shown, kMaxMenuLabel)});
      }
    }
  });
  return faults;
}
