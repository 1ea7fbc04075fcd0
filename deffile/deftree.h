// The tree of a loaded definition file, and the walk over it that carries
// out its conditionals, loops and script lines each time it passes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/shortstring.h"
#include "deffile/defline.h"
#include "deffile/textlist.h"

constexpr std::size_t kDefKeyLength = 64;    // a stored key is cut here
constexpr std::size_t kDefTextLength = 128;  // a stored value or comment is cut here

using DefKey = ShortString<kDefKeyLength>;
using DefText = ShortString<kDefTextLength>;

struct DefLine;

// A list of lines: a file's top level, or the body of one line.
struct DefList {
  DefLine* first = nullptr;  // none when empty
  DefLine* last = nullptr;   // none when empty
  DefLine* owner = nullptr;  // the line whose body this is; none at the top level
};

// One line of a file. A body belongs to its line and is released with it by
// ReleaseDefList; a line is never copied.
struct DefLine {
  DefLine* next = nullptr;    // next line of the list; a build slot's points past its _build
  DefLine* parent = nullptr;  // the line whose body holds this one; none at the top level
  std::uint8_t level = 0;     // indentation in columns as read (a tab counts 4)
  DefKey key;                 // the first token of the line
  DefText value;              // the rest after the key, comment removed, blanks kept
  DefText comment;            // the text after "//"
  LineClass lineClass = PlainLine;  // how walks and readers treat the line
  DefList children;           // the body: block lines, a branch, a loop, a build slot
  std::int32_t flag = 0;      // walk state of #if, #elsif, #else, #while lines

  DefLine() = default;
  DefLine(const DefLine&) = delete;
  DefLine& operator=(const DefLine&) = delete;
};

// The top level of one loaded file. It owns its lines: the destructor
// releases them, so an error that unwinds past a tree leaks nothing.
struct DefTree : DefList {
  DefTree() = default;
  DefTree(DefTree&& other) noexcept;
  DefTree& operator=(DefTree&& other) noexcept;
  ~DefTree();
};

// Where RunBody starts its walks; belongs to no list.
extern DefLine RootLine;

// Releases what the tree held, then reads the file into it, nesting blocks
// by the kinds registered in the list (which the tree does not keep). A file
// that cannot be read is a fatal I/O error and leaves the tree empty.
void LoadDefFile(DefTree& tree, const TextList& kinds, const std::string& name);

// Loads text already in memory exactly as LoadDefFile loads a file: lines
// end at "\n" (a "\r" before it is dropped) and are cut at 255 bytes.
void LoadDefText(DefTree& tree, const TextList& kinds, std::string_view text);

// Makes the list empty without releasing anything; its owner stays.
void InitDefList(DefList& list);

// Links a new empty PlainLine after the list's last line, with the list's
// owner as parent, and returns it.
DefLine* AppendLine(DefList& list);

// Releases every line of the list with all the bodies below it (without
// recursion, whatever the depth); the list is empty afterwards.
void ReleaseDefList(DefList& list);

// The walk step: the next line a walk yields after this one, carrying out
// every directive it passes; none at the end or when given none. The given
// line itself is not carried out.
DefLine* NextLine(DefLine* line);

// No bound on walks: the engine's own setting, under which a file's endless
// loop runs for ever.
constexpr std::size_t kNoWalkBudget = static_cast<std::size_t>(-1);

// Bounds every walk from now on: once this many more directives have been
// carried out, each walk step ends the walk. For the fuzz target and tests,
// which must not hang on a file's own endless loop.
void SetWalkBudget(std::size_t directives);

// Called from inside walks, so that a program can notice a request to stop
// while a file's own loop runs without waiting for anything.
using WalkPoll = void (*)();
// Every walk from now on calls the hook once per 1024 directives carried
// out (nullptr, the default, calls nothing). The hook may throw, which ends
// the walk.
void SetWalkPoll(WalkPoll poll);

// Carries out every directive of the line's body in order, the first one
// included; yields nothing. Not re-entrant (it walks from RootLine).
void RunBody(DefLine* line);

// Visits every line of the list and of the bodies below it in file order,
// without walking (no directive is carried out) and without recursion:
// visit(line, depth) is called for each line, depth 0 for the list's own,
// and returns whether the line's body comes next. A body is left by
// climbing to its owner, never by its last line's next, which in a build
// slot points out of the body.
template <typename Visit>
void VisitDefLines(const DefList& list, Visit visit) {
  const DefLine* line = list.first;
  std::size_t depth = 0;
  while (line) {
    if (visit(*line, depth) && line->children.first) {
      line = line->children.first;
      ++depth;
      continue;
    }
    while (depth > 0 && line == line->parent->children.last) {
      line = line->parent;
      --depth;
    }
    if (depth == 0 && line == list.last) return;
    line = line->next;
  }
}
