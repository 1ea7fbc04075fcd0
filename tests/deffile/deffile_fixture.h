// Shared set-up of the definition file tests: the block kinds of the
// fixture files, a fresh script engine, and small readers of trees.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deffile/deftree.h"
#include "script/engine.h"
#include "script/script.h"

class DefFileTest : public ::testing::Test {
 protected:
  DefFileTest() {
    ResetScriptEngine();
    kinds_.emplace_back("#block/#end");
    kinds_.emplace_back("#sub/#end");
    kinds_.emplace_back("Width");
    kinds_.emplace_back("Name");
  }
  ~DefFileTest() override { ResetDefWalk(); }

  void Load(const std::string& fixture) { LoadDefFile(tree_, kinds_, TEST_FIXTURES "/" + fixture); }
  void LoadText(std::string_view text) { LoadDefText(tree_, kinds_, text); }

  // The n-th line of the top level (0 first).
  DefLine* Top(int n) {
    DefLine* line = tree_.first;
    while (line && n-- > 0) line = line->next;
    return line;
  }

  // "key value" of each line that a walk yields after the given one; fails
  // the test instead of hanging when the walk runs on.
  static std::vector<std::string> WalkAfter(DefLine* line, std::size_t limit = 100) {
    std::vector<std::string> seen;
    for (DefLine* step = NextLine(line); step; step = NextLine(step)) {
      if (seen.size() == limit) {
        ADD_FAILURE() << "the walk does not end";
        break;
      }
      seen.push_back(Describe(*step));
    }
    return seen;
  }

  static std::string Describe(const DefLine& line) {
    std::string text = line.key.str();
    if (!line.value.empty()) text += " " + line.value.str();
    return text;
  }

  // Depth, class, key, value and comment of every line in file order.
  std::vector<std::string> Shape() const {
    std::vector<std::string> shape;
    VisitDefLines(tree_, [&shape](const DefLine& line, std::size_t depth) {
      shape.push_back(std::to_string(depth) + " " + std::to_string(line.lineClass) + " " +
                      Describe(line) + " //" + line.comment.str());
      return true;
    });
    return shape;
  }

  TextList kinds_;
  DefTree tree_;
};
