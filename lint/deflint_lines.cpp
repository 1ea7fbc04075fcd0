// deflint's findings and line numbers.
#include "lint/deflint_lines.h"

#include <algorithm>
#include <cstdio>

void SortFaults(std::vector<LintFault>& faults) {
  std::stable_sort(faults.begin(), faults.end(),
                   [](const LintFault& a, const LintFault& b) { return a.number < b.number; });
}

void PrintFaults(const std::string& file, const std::vector<LintFault>& faults) {
  for (const LintFault& fault : faults) {
    std::printf("%s:%zu: %s\n", file.c_str(), fault.number, fault.message.c_str());
  }
}

LineNumbers::LineNumbers(const DefTree& tree) {
  VisitFileLines(tree, [this](const DefLine& line, std::size_t number, std::size_t) {
    // The map is keyed by the line's address, so lookups need lines of this same tree, still
    // loaded and not moved.
    numbers_[&line] = number;
  });
}

std::size_t LineNumbers::Of(const DefLine* line) const {
  // A line that the visit did not count is missing from the map, so the climb through its parents
  // stops at the first counted one.
  for (; line; line = line->parent) {
    auto found = numbers_.find(line);
    if (found != numbers_.end()) return found->second;
  }
  return 1;
}
