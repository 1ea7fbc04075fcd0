// The tree of a loaded definition file, and the walk over it that carries
// out its conditionals, loops and script lines each time it passes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "common/fileio.h"
#include "common/shortstring.h"
#include "deffile/compacttext.h"
#include "deffile/defline.h"
#include "deffile/textlist.h"

constexpr std::size_t kDefKeyLength = 64;    // a stored key is cut here
constexpr std::size_t kDefTextLength = 128;  // a stored value or comment is cut here

using DefKey = CompactText<kDefKeyLength>;     // a line's key, as stored
using DefText = CompactText<kDefTextLength>;   // a line's value or comment, as stored
using DefValue = ShortString<kDefTextLength>;  // a copy of a stored value

struct DefLine;

// A list of lines: a file's top level, or the body of one line.
struct DefList {
  DefLine* first = nullptr;  // none when empty
  DefLine* last = nullptr;   // none when empty
  DefLine* owner = nullptr;  // the line whose body this is; none at the top level
};

// One line of a file. A body belongs to its line and is released with it by
// ReleaseDefList; a line is never copied. The members are ordered by size,
// so that a line takes no padding beyond its last few bytes.
struct DefLine {
  DefLine* next = nullptr;          // next line of the list; a build slot's points past its _build
  DefLine* parent = nullptr;        // the line whose body holds this one; none at the top level
  DefKey key;                       // the first token of the line
  DefText value;                    // the rest after the key, comment removed, blanks kept
  DefText comment;                  // the text after "//"
  DefList children;                 // the body: block lines, a branch, a loop, a build slot
  LineClass lineClass = PlainLine;  // how walks and readers treat the line
  std::uint8_t level = 0;           // indentation in columns as read (a tab counts 4)
  std::uint8_t flag = 0;            // walk state of #if, #elsif, #else, #while lines: 1 ran, 0 not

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

// The most of a definition file that is read: far more than any game's file
// holds. A loaded line costs some 80 bytes and more with its texts, so the
// line count bounds the tree's memory where the byte count alone does not.
constexpr std::size_t kMaxDefFileLines = std::size_t{1} << 20;
constexpr ReadLimit kDefFileLimit{std::size_t{64} << 20, "a definition file"};

// Releases what the tree held, then reads the file into it, nesting blocks
// by the kinds registered in the list (which the tree does not keep). The
// file's text is taken as the game's text is written (gametext.h): a UTF-8
// file becomes the bytes of the code page before its lines are cut, and
// the faults of that are appended to `faults` when given. A file that
// cannot be read, or is larger than kDefFileLimit or kMaxDefFileLines, is a
// fatal error naming it and leaves the tree empty; so is memory that
// cannot be had for its tree. A file of the game must be a regular file.
void LoadDefFile(DefTree& tree, const TextList& kinds, const std::string& name,
                 FileOrigin origin = FileOrigin::kGame,
                 std::vector<codepage::Fault>* faults = nullptr);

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

// Called by a walk once every kWalkPollInterval directives it has carried
// out. The engine installs one that answers a request to quit, which it
// does by throwing; a poll must not walk.
using WalkPoll = void (*)();

constexpr std::size_t kWalkPollInterval = 1024;  // directives carried out between two polls

// No bound on walks: the engine's own setting, under which a file's endless
// loop runs for ever.
constexpr std::size_t kNoWalkBudget = static_cast<std::size_t>(-1);

// The walk over trees, with what every walk step shares: the budget of
// directives, the poll, and the line RunBody starts from. The program has
// one (GlobalDefWalk), which NextLine and RunBody use; tests reset it or
// make their own.
class DefWalk {
 public:
  DefWalk() = default;
  DefWalk(const DefWalk&) = delete;
  DefWalk& operator=(const DefWalk&) = delete;

  // The walk step: the next line a walk yields after this one, carrying out
  // every directive it passes; none at the end or when given none. The
  // given line itself is not carried out.
  DefLine* NextLine(DefLine* line);

  // Carries out every directive of the line's body in order, the first one
  // included; yields nothing. Not re-entrant (it walks from Root; checked
  // in debug builds), and Root leads nowhere again however the walk ends.
  void RunBody(DefLine* line);

  // Bounds every walk from now on: once this many more directives have been
  // carried out, each walk step ends the walk. For the fuzz targets, tests
  // and tools, which must not hang on a file's own endless loop. Forgets
  // where an earlier budget ended a walk.
  void SetBudget(std::size_t directives) {
    budget_ = directives;
    stoppedAt_ = nullptr;
  }
  // The directives still allowed; kNoWalkBudget without a bound.
  std::size_t Budget() const { return budget_; }
  // The directive that the budget kept a walk from carrying out, the first
  // time it did since SetBudget; none until then.
  const DefLine* StoppedAt() const { return stoppedAt_; }

  // Installs the poll, the first call due kWalkPollInterval directives from
  // now; none removes it.
  void SetPoll(WalkPoll poll);

  // The line RunBody starts from; it belongs to no list and leads nowhere
  // between walks.
  const DefLine& Root() const { return root_; }

 private:
  // Takes one directive from the budget; false when none is left.
  bool SpendWalkBudget();
  // Counts a directive carried out and calls the poll when one is due.
  void CountForPoll();

  std::size_t budget_ = kNoWalkBudget;  // directives still allowed
  const DefLine* stoppedAt_ = nullptr;  // the directive the budget first refused
  WalkPoll poll_ = nullptr;             // none: nothing is polled
  std::size_t sincePoll_ = 0;           // directives carried out since the last poll
  DefLine root_;
};

// The program's one walk, made on first use.
DefWalk& GlobalDefWalk();

// Replaces the program's walk by a fresh one (no budget, no poll), for tests
// that need NextLine and RunBody on a clean state; never during a walk.
void ResetDefWalk();

// GlobalDefWalk().NextLine(line): the step every reader and search takes.
DefLine* NextLine(DefLine* line);

// GlobalDefWalk().RunBody(line).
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

// Visits each line of a loaded tree in file order as
// visit(line, number, depth), numbered from 1 as the file's lines are: a
// build slot is no line of the file, so what a walk builds there is passed
// over.
template <typename Visit>
void VisitFileLines(const DefTree& tree, Visit visit) {
  std::size_t number = 0;
  VisitDefLines(tree, [&](const DefLine& line, std::size_t depth) {
    visit(line, ++number, depth);
    return line.lineClass != BuildLine;
  });
}

// The block whose body holds the line, through any "#if" or "#while"
// around it; none at the top level.
const DefLine* BlockOf(const DefLine& line);
