// deflint: reports, with file name and line number, the faults in a
// definition file that the engine passes over silently: blocks whose closer
// never comes, stray closers and middles, numbers that read as 0 because
// blanks before a "//" comment stay in the value, and file names that are
// not in double quotes although they hold a dot.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "deffile/formats.h"
#include "deffile/texthelp.h"
#include "tools/defargs.h"
#include "tools/toolmain.h"

namespace {

constexpr int kFoundFaults = 1;

bool IsCloserClass(LineClass c) { return c == BlockClose || c == EndIfLine || c == EndWhileLine; }
bool IsMiddleClass(LineClass c) { return c == BlockMiddle || c == ElseLine; }

bool ClosesBody(const DefLine& line, const Str255* spec) {
  return spec && IsCloserClass(line.lineClass) && IsOneOf(line.key, KindCloser(*spec));
}
bool ContinuesBody(const DefLine& line, const Str255* spec) {
  return spec && IsMiddleClass(line.lineClass) && IsOneOf(line.key, KindMiddles(*spec));
}

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool IsWordKey(const DefLine& line) {
  return !line.key.empty() && (IsWordStart(line.key[0]) || line.key[0] == '#');
}

// Whether the value starts with an unquoted word directly followed by a dot;
// stem is that word.
bool StartsWithDottedWord(std::string_view value, Str255& stem) {
  Str255 rest(value);
  stem = NextToken(rest);
  if (stem.empty() || !IsWordStart(stem[0])) return false;
  std::size_t end = value.find(stem.view()) + stem.size();
  return end < value.size() && value[end] == '.';
}

// The first keyword of a comma-separated list.
Str255 FirstKeyword(std::string_view keywords) {
  Str255 rest(keywords);
  return NextToken(rest);
}

// A body as the loader read it.
struct Body {
  const Str255* spec = nullptr;     // the kind text that ends it; none at the top level
  const DefLine* opener = nullptr;  // the line that opened the block (the chain's first)
  std::size_t openerNumber = 0;     // that line's number in the file
};

class Linter {
 public:
  Linter(std::string file, const TextList& kinds, const DefFormat* format)
      : file_(std::move(file)), kinds_(kinds), format_(format) {}

  // Checks every line of the tree and prints the faults in line order;
  // the number of faults.
  std::size_t Check(const DefTree& tree) {
    open_.assign(1, Body());
    VisitDefLines(tree, [this](const DefLine& line, std::size_t depth) {
      open_.resize(depth + 1);
      ++number_;
      CheckLine(line, open_[depth]);
      if (line.lineClass == BuildLine) return false;  // its slot is not a line of the file
      if (TakesBody(line, open_[depth])) OpenBody(line, open_[depth]);
      return true;
    });
    std::stable_sort(faults_.begin(), faults_.end(),
                     [](const Fault& a, const Fault& b) { return a.number < b.number; });
    for (const Fault& fault : faults_) {
      std::printf("%s:%zu: %s\n", file_.c_str(), fault.number, fault.message.c_str());
    }
    return faults_.size();
  }

 private:
  struct Fault {
    std::size_t number;  // line of the file
    std::string message;
  };

  void Report(std::size_t number, const std::string& message) {
    faults_.push_back({number, message});
  }

  // Whether the loader read a body for the line (it may have stayed empty).
  bool TakesBody(const DefLine& line, const Body& body) const {
    if (line.lineClass == BlockOpen) return true;
    if (!body.spec) return false;
    return line.lineClass == IfLine || line.lineClass == WhileLine || ContinuesBody(line, body.spec);
  }

  // Notes the body that follows the line and tells whether it is ever closed.
  void OpenBody(const DefLine& line, const Body& body) {
    Body inner{ClassifyLine(line.key, kinds_).spec, &line, number_};
    if (ContinuesBody(line, body.spec)) inner = body;  // the rest of the same block
    const DefLine* last = line.children.last;
    bool closed = last && (ClosesBody(*last, inner.spec) || ContinuesBody(*last, inner.spec));
    if (!closed) {
      Report(inner.openerNumber, "\"" + inner.opener->key.str() + "\" is never closed: its \"" +
                                     FirstKeyword(KindCloser(*inner.spec)).str() +
                                     "\" never comes");
    }
    open_.push_back(inner);
  }

  void CheckLine(const DefLine& line, const Body& body) {
    CheckStray(line, body);
    if (line.lineClass != KeywordLine && line.lineClass != PlainLine) return;
    if (!IsWordKey(line)) return;
    CheckNumber(line);
    CheckFileName(line);
  }

  void CheckStray(const DefLine& line, const Body& body) {
    bool closer = IsCloserClass(line.lineClass);
    if (!closer && !IsMiddleClass(line.lineClass)) return;
    if (closer ? ClosesBody(line, body.spec) : ContinuesBody(line, body.spec)) return;
    std::string where = body.spec ? "inside \"" + body.opener->key.str() + "\" of line " +
                                        std::to_string(body.openerNumber)
                                  : "at the top level";
    Report(number_, std::string("stray \"") + line.key.str() + "\" " + where +
                        (closer ? ": it closes nothing" : ": it belongs to no block here"));
  }

  // Blanks between a number and a "//" comment stay in the value, and a
  // number with anything after it reads as 0.
  void CheckNumber(const DefLine& line) {
    Str255 number = Trim(line.value);
    std::int32_t value = 0;
    if (!TryStrToInt(number, value) || TryStrToInt(line.value, value)) return;
    Report(number_, "\"" + line.key.str() + " " + number.str() +
                        "\": the blanks after the number (before a // comment) make it read as 0");
  }

  // A dot ends an unquoted word, so an unquoted name keeps only its stem.
  void CheckFileName(const DefLine& line) {
    Str255 stem;
    if (!IsNameSetting(line) || !StartsWithDottedWord(line.value, stem)) return;
    Report(number_, "\"" + line.key.str() + "\": the file name " + Trim(line.value).str() +
                        " is not in double quotes and reads as " + stem.str());
  }

  // With a format, its file name settings; without one, every setting.
  bool IsNameSetting(const DefLine& line) const {
    if (!format_) return true;
    for (std::string_view key : format_->tokenNames) {
      if (line.key == key) return true;
    }
    return false;
  }

  std::string file_;
  const TextList& kinds_;
  const DefFormat* format_;
  std::vector<Body> open_;
  std::size_t number_ = 0;
  std::vector<Fault> faults_;
};

constexpr ToolUsage kUsage{
    "deflint",
    "usage: deflint [--format map|talk|skin|none] FILE\n"
    "reports the faults of a definition file that the engine passes over, one\n"
    "line FILE:LINE: what is wrong each; status 1 when there are any.\n"
    "The format defaults to the file's extension: DEF map, TLK talk, SKN skin.\n"};

// The format a file's extension names (any letter case), or none.
const DefFormat* FormatOfFile(std::string_view file) {
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  std::string ext(file.substr(dot + 1));
  for (char& c : ext) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  for (const char* name : {"map", "talk", "skin"}) {
    const DefFormat* format = FindFormat(name);
    if (format->extension == ext) return format;
  }
  return nullptr;
}

// The arguments, the format taken from the file's extension unless named.
DefFileArguments ReadArguments(int argc, char** argv) {
  DefFileArguments args = ReadDefFileArguments(argc, argv, true);
  if (args.formatGiven) return args;
  args.format = FormatOfFile(args.file);
  if (!args.format) {
    std::fprintf(stderr, "%s: note: %s is not named .DEF, .TLK or .SKN, so it is checked as a "
                 "definition file of no format; --format names one\n", kUsage.program,
                 args.file.c_str());
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  return ToolMain(kUsage, argc, argv, [&] {
    DefFileArguments args = ReadArguments(argc, argv);
    return RunTool(kUsage.program, args.file, kUsageStatus, [&] {
      TextList kinds;
      DefTree tree;
      LoadToolDefFile(tree, kinds, args);
      return Linter(args.file, kinds, args.format).Check(tree) > 0 ? kFoundFaults : 0;
    });
  });
}
