// The bound on a tool's walks and the loop it ended.
#include "lint/walkbound.h"

#include "deffile/texthelp.h"

// Holds the shared walk to a budget while the guard lives, and traces a stopped walk to the loop
// to report.
ToolWalkBound::ToolWalkBound() { GlobalDefWalk().SetBudget(kToolWalkBudget); }

ToolWalkBound::~ToolWalkBound() { GlobalDefWalk().SetBudget(kNoWalkBudget); }

const DefLine* ToolWalkBound::EndlessLoop() const {
  const DefLine* loop = GlobalDefWalk().StoppedAt();
  // Each "#while" met on the climb replaces the one before, so the outermost remains; the block's
  // opener ends the climb.
  for (const DefLine* line = loop; line && line->lineClass != BlockOpen; line = line->parent) {
    if (line->lineClass == WhileLine) loop = line;
  }
  return loop;
}

std::string EndlessLoopReport(const DefLine& loop) {
  Str255 value = Trim(loop.value);
  std::string text = loop.key.str() + (value.empty() ? "" : " " + value.str());
  return "\"" + text + "\" does not end (the walk was stopped after " +
         std::to_string(kToolWalkBudget) + " directives)";
}
