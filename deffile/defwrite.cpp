// Writing a tree back as text, and the debugging listing of a tree.
#include "deffile/defquery.h"

#include <vector>

#include "common/fileio.h"

namespace {

constexpr std::uint8_t kDumpIndentStep = 3;  // a body is listed this much deeper

void WriteLine(std::string& text, const DefLine& line) {
  text.append(line.level, ' ');
  text.append(line.key.view());
  if (!line.value.empty()) {
    text.append(KeySeparator(line.key));
    text.append(line.value.view());
  }
  if (!line.comment.empty()) {
    text.append("//");
    text.append(line.comment.view());
  }
  text.push_back('\n');
}

// The class code of a listed line; none for directives.
std::string_view ClassCode(LineClass lineClass) {
  switch (lineClass) {
    case KeywordLine: return "N ";
    case BlockOpen: return "B ";
    case BlockMiddle: return "S ";
    case BlockClose: return "E ";
    case EmptyLine: return "_ ";
    case PlainLine: return "U ";
    default: return "";
  }
}

// The line that stands before a listed body.
std::string_view BodyMarker(LineClass lineClass) {
  if (lineClass == BlockOpen) return ">block< ------------>";
  if (lineClass == BlockMiddle) return ">subordinate< ------>";
  return ">bug!< ------------->";
}

void DumpLine(std::ostream& out, const DefLine& line, std::uint8_t indent) {
  std::string_view code = ClassCode(line.lineClass);
  if (!code.empty()) out << std::string(indent, ' ') << code;
  out << static_cast<unsigned>(line.level) << " - " << line.key.view() << " - " << line.value.view()
      << " - " << line.comment.view() << '\n';
  if (line.children.first) out << std::string(indent, ' ') << BodyMarker(line.lineClass) << '\n';
}

}  // namespace

void WriteDefList(std::string& text, const DefList& list) {
  VisitDefLines(list, [&text](const DefLine& line, std::size_t) {
    WriteLine(text, line);
    return line.lineClass != BuildLine;  // the slot holds only the last built line
  });
}

void SaveDefFile(const DefList& tree, const std::string& name) {
  std::string text;
  WriteDefList(text, tree);
  WriteFileSafely(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void DumpDefList(const DefList& list, std::uint8_t indent, std::ostream& out) {
  VisitDefLines(list, [&out, indent](const DefLine& line, std::size_t depth) {
    // The indentation is 8 bits wide and wraps, as deep bodies would make it.
    auto at = static_cast<std::uint8_t>((indent + kDumpIndentStep * depth) & 0xFF);
    DumpLine(out, line, at);
    return true;
  });
}
