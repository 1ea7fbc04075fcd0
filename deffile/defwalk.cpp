// The walk over a tree: each step carries out the directives it passes
// through the script language and yields the next line they let through,
// within the walk's budget, polling as it goes.
#include "deffile/deftree.h"

#include <cassert>
#include <memory>

#include "deffile/texthelp.h"
#include "script/script.h"

namespace {

// Where a skipped branch goes on: the first line of its body that is an
// "#elsif", "#else" or "#endif".
DefLine* NextBranch(DefLine* line) {
  const DefList& body = line->children;
  for (DefLine* p = body.first; p; p = p == body.last ? nullptr : p->next) {
    if (p->lineClass == ElseLine || p->lineClass == EndIfLine) return p;
  }
  return nullptr;
}

DefLine* RunIf(DefLine* line) {
  bool holds = EvaluateBool(Str255(line->value));
  line->flag = holds ? 1 : 0;
  return holds ? line->children.first : NextBranch(line);
}

// Every "#elsif" the walk reaches evaluates its condition; its branch runs
// only when no earlier branch of the chain has run. The flag tells later
// branches whether this one or an earlier one ran.
DefLine* RunElse(DefLine* line) {
  bool holds = Trim(line->value).empty() || EvaluateBool(Str255(line->value));
  bool earlier = line->parent && line->parent->flag != 0;
  line->flag = holds || earlier ? 1 : 0;
  return holds && !earlier ? line->children.first : NextBranch(line);
}

// Climbs from the "#endif" out of the branches of its chain and goes on
// after the "#if" (or after the block that holds a stray "#endif"). An
// "#endif" at the top level has nothing to leave and is passed over.
DefLine* LeaveIf(DefLine* line) {
  DefLine* current = line;
  while (current->parent && current->parent->lineClass == ElseLine) current = current->parent;
  return current->parent ? current->parent->next : current->next;
}

DefLine* RunWhile(DefLine* line) {
  bool holds = EvaluateBool(Str255(line->value));
  line->flag = holds ? 1 : 0;
  return holds ? line->children.first : line->next;
}

// Goes back to the loop's test. A stray "#endwhile" in an "#if" branch is
// passed over: going back to the branch's own line would run the branch
// again and again, for ever when it is an "#else".
DefLine* EndWhile(DefLine* line) {
  DefLine* parent = line->parent;
  if (parent && (parent->lineClass == IfLine || parent->lineClass == ElseLine)) return line->next;
  return parent;
}

// Fills the build slot with the line that the statement's result spells and
// yields it; a built line is never a block or a directive.
DefLine* RunBuild(DefLine* line) {
  DefLine* slot = line->children.first;
  if (!slot) return line->next;
  Str255 text = EvaluateText(Str255(line->value));
  slot->next = line->next;
  slot->comment = SplitComment(text);
  slot->key = NextToken(text);
  slot->value = text;
  return slot;
}

// Carries out one directive and gives the line where the walk goes on.
DefLine* CarryOut(DefLine* line) {
  switch (line->lineClass) {
    case IfLine: return RunIf(line);
    case ElseLine: return RunElse(line);
    case EndIfLine: return LeaveIf(line);
    case WhileLine: return RunWhile(line);
    case EndWhileLine: return EndWhile(line);
    case ExprLine: RunStatement(Str255(line->value)); return line->next;
    case BuildLine: return RunBuild(line);
    default: return line->next;
  }
}

// The program's walk, made on first use; ResetDefWalk replaces it.
std::unique_ptr<DefWalk>& Instance() {
  static std::unique_ptr<DefWalk> walk = std::make_unique<DefWalk>();
  return walk;
}

// Leaves the root leading nowhere when a walk from it ends, also when a
// poll or a directive ends it with an exception.
class RootWalk {
 public:
  RootWalk(DefLine& root, DefLine* first) : root_(root) { root_.next = first; }
  RootWalk(const RootWalk&) = delete;
  RootWalk& operator=(const RootWalk&) = delete;
  ~RootWalk() { root_.next = nullptr; }

 private:
  DefLine& root_;
};

}  // namespace

DefLine* DefWalk::NextLine(DefLine* line) {
  if (!line) return nullptr;
  DefLine* current = line->next;
  while (current && IsDirective(current->lineClass)) {
    if (!SpendWalkBudget()) {
      if (!stoppedAt_) stoppedAt_ = current;
      return nullptr;
    }
    current = CarryOut(current);
    CountForPoll();
  }
  return current;
}

void DefWalk::RunBody(DefLine* line) {
  if (!line) return;
  assert(root_.next == nullptr && "RunBody entered again during a walk from the root");
  RootWalk walk(root_, line->children.first);
  for (DefLine* step = NextLine(&root_); step; step = NextLine(step)) {
  }
}

void DefWalk::SetPoll(WalkPoll poll) {
  poll_ = poll;
  sincePoll_ = 0;
}

bool DefWalk::SpendWalkBudget() {
  if (budget_ == kNoWalkBudget) return true;
  if (budget_ == 0) return false;
  --budget_;
  return true;
}

void DefWalk::CountForPoll() {
  if (!poll_ || ++sincePoll_ < kWalkPollInterval) return;
  sincePoll_ = 0;
  poll_();
}

DefWalk& GlobalDefWalk() { return *Instance(); }

void ResetDefWalk() { Instance() = std::make_unique<DefWalk>(); }

DefLine* NextLine(DefLine* line) { return GlobalDefWalk().NextLine(line); }

void RunBody(DefLine* line) { GlobalDefWalk().RunBody(line); }
