// deflint's findings: a fault at a line of a file, their order and how
// they are printed, and the line numbers and blocks of a loaded tree.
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

// Visits each line of a loaded tree in file order as
// visit(line, number, depth), numbered from 1 as deflint counts lines: a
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
