// A tool's walks over a game's files, bounded. The engine's walk goes round
// a file's endless loop for ever (only a request to quit ends it); a tool
// that reads the files as the engine does ends its walks after
// kToolWalkBudget directives instead and names the loop that kept them going.
#pragma once

#include <cstddef>
#include <string>

#include "deffile/deftree.h"

// The directives a tool's walks over one file may carry out: some seconds
// of walking at the engine's pace, far more than reading a game's file takes.
constexpr std::size_t kToolWalkBudget = std::size_t{1} << 24;

// Bounds the program's walks by kToolWalkBudget directives while it lives
// and lifts the bound when it goes. One at a time: bounds do not nest.
class ToolWalkBound {
 public:
  ToolWalkBound();
  ~ToolWalkBound();
  ToolWalkBound(const ToolWalkBound&) = delete;
  ToolWalkBound& operator=(const ToolWalkBound&) = delete;

  // The loop the walks went round until the bound ended them: the outermost
  // "#while" of the block that holds the directive the bound refused (an
  // endless loop makes every loop around it endless, while a loop inside
  // it may end), or that directive when no "#while" holds it; none while
  // the bound has ended no walk.
  const DefLine* EndlessLoop() const;
};

// What a report says of that loop: "\"#while 1\" does not end (...)".
std::string EndlessLoopReport(const DefLine& loop);
