// Loading a definition file into its tree of lines, and releasing trees.
#include "deffile/deftree.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/listlink.h"
#include "deffile/gametext.h"

namespace {

// Cuts one line of the file into level, comment, key and value.
void ReadDefLine(DefLine& line, std::string_view raw) {
  Str255 text(raw);
  line.level = static_cast<std::uint8_t>(StripIndent(text, kDefTabWidth) & 0xFF);
  line.comment = SplitComment(text);
  line.key = NextToken(text);
  line.value = text;
}

// Reads the lines of a file into a tree. Blocks nest by keyword only; the
// bodies still open are kept on a stack instead of the call stack, so any
// depth of nesting is read in constant stack space.
class TreeReader {
 public:
  TreeReader(DefTree& tree, const TextList& kinds) : kinds_(kinds) {
    open_.push_back({&tree, nullptr});
  }

  // Appends one line of the file where the open bodies put it.
  void ReadLine(std::string_view raw) {
    Body& body = open_.back();
    DefLine* line = AppendLine(*body.list);
    ReadDefLine(*line, raw);
    LineKind kind = ClassifyLine(line->key, kinds_);
    line->lineClass = kind.lineClass;
    if (body.spec) {
      ReadBody(body, line, kind);
    } else if (kind.lineClass == BlockOpen) {
      // At the top level only blocks take a body; directives stay flat.
      open_.push_back({&line->children, kind.spec});
    }
  }

 private:
  struct Body {
    DefList* list;       // where the lines go
    const Str255* spec;  // the kind text of the block being read; none at the top
  };

  // What a line means for the body it was appended to.
  void ReadBody(Body& body, DefLine* line, const LineKind& kind) {
    switch (kind.lineClass) {
      case BlockOpen:
      case IfLine:
      case WhileLine: open_.push_back({&line->children, kind.spec}); break;
      case BlockMiddle:
      case ElseLine:
        // The rest of the block becomes the body of the middle line.
        if (IsOneOf(line->key, KindMiddles(*body.spec))) body.list = &line->children;
        break;
      case BlockClose:
      case EndIfLine:
      case EndWhileLine:
        // The closer stays the last line of the body it ends.
        if (IsOneOf(line->key, KindCloser(*body.spec))) open_.pop_back();
        break;
      case BuildLine:
        AppendLine(line->children);  // the build slot, filled by the walk
        break;
      default: break;
    }
  }

  const TextList& kinds_;
  std::vector<Body> open_;
};

// Feeds every line of the text to the reader.
void ReadLines(TreeReader& reader, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    reader.ReadLine(raw);
    pos = end + 1;
  }
}

// Reads the text into the tree; `what` names it in an out-of-memory report.
void LoadInto(DefTree& tree, const TextList& kinds, std::string_view text,
              const std::string& what) {
  ReleaseDefList(tree);
  try {
    TreeReader reader(tree, kinds);
    ReadLines(reader, text);
  } catch (const std::bad_alloc&) {
    ReleaseDefList(tree);
    ThrowOutOfMemory(what);
  } catch (...) {
    ReleaseDefList(tree);
    throw;
  }
}

}  // namespace

DefTree::DefTree(DefTree&& other) noexcept : DefList(other) { InitDefList(other); }

DefTree& DefTree::operator=(DefTree&& other) noexcept {
  if (this != &other) {
    ReleaseDefList(*this);
    first = other.first;
    last = other.last;
    InitDefList(other);
  }
  return *this;
}

DefTree::~DefTree() { ReleaseDefList(*this); }

void LoadDefFile(DefTree& tree, const TextList& kinds, const std::string& name, FileOrigin origin,
                 std::vector<codepage::Fault>* faults) {
  ReleaseDefList(tree);
  std::vector<std::uint8_t> bytes = ReadGameTextFile(name, kDefFileLimit, origin, faults);
  if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) > kMaxDefFileLines) {
    throw FatalError("cannot read " + name + ": more than " + std::to_string(kMaxDefFileLines) +
                     " lines, too many for " + std::string(kDefFileLimit.kind));
  }
  LoadInto(tree, kinds, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
           "reading definition file " + name);
}

void LoadDefText(DefTree& tree, const TextList& kinds, std::string_view text) {
  LoadInto(tree, kinds, text, "definition text");
}

void InitDefList(DefList& list) {
  list.first = nullptr;
  list.last = nullptr;
}

DefLine* AppendLine(DefList& list) {
  DefLine* line = new (std::nothrow) DefLine;
  if (!line) ThrowOutOfMemory("definition file");
  line->parent = list.owner;
  line->children.owner = line;
  LinkAtEnd(list, line);
  return line;
}

void ReleaseDefList(DefList& list) {
  // Each body is spliced in front of the lines still to go, so the whole
  // tree is released as one chain: no recursion, no extra memory.
  if (list.last) list.last->next = nullptr;
  DefLine* line = list.first;
  while (line) {
    DefLine* rest = line->next;
    if (line->children.first) {
      line->children.last->next = rest;
      rest = line->children.first;
    }
    delete line;
    line = rest;
  }
  InitDefList(list);
}

const DefLine* BlockOf(const DefLine& line) {
  const DefLine* up = line.parent;
  while (up && up->lineClass != BlockOpen) up = up->parent;
  return up;
}
