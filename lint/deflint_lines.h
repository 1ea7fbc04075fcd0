// deflint's findings: a fault at a line of a file, their order and how
// they are printed, and the line numbers of a loaded tree.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "deffile/deftree.h"

// A fault at a line of the file (numbered from 1 as deflint counts them).
struct LintFault {
  std::size_t number;
  std::string message;
};

// Puts the faults in line order, those of one line in the order found.
void SortFaults(std::vector<LintFault>& faults);

// Prints each fault as one line "FILE:LINE: what is wrong".
void PrintFaults(const std::string& file, const std::vector<LintFault>& faults);

// The line number of each line of a loaded tree, as VisitFileLines counts
// them; what a walk builds in a build slot has the number of its "_build"
// line.
class LineNumbers {
 public:
  explicit LineNumbers(const DefTree& tree);
  // The number of the line, or of the nearest line above it that the file
  // holds; 1 for none.
  std::size_t Of(const DefLine* line) const;

 private:
  std::unordered_map<const DefLine*, std::size_t> numbers_;
};
