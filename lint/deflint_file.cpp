// The checks of one definition file on its own: blocks and their closers,
// numbers, quoted file names, endless loops, and a map's links.
#include "lint/deflint_file.h"

#include <algorithm>
#include <unordered_map>

#include "deffile/defquery.h"
#include "deffile/texthelp.h"
#include "script/scanner.h"
#include "script/script.h"
#include "lint/deflint_first.h"
#include "lint/deflint_lines.h"
#include "lint/deflint_maps.h"
#include "lint/deflint_sounds.h"
#include "lint/deflint_talk.h"

namespace {

bool IsCloserClass(LineClass c) { return c == BlockClose || c == EndIfLine || c == EndWhileLine; }
bool IsMiddleClass(LineClass c) { return c == BlockMiddle || c == ElseLine; }

bool ClosesBody(const DefLine& line, const Str255* spec) {
  return spec && IsCloserClass(line.lineClass) && IsOneOf(line.key, KindCloser(*spec));
}
bool ContinuesBody(const DefLine& line, const Str255* spec) {
  return spec && IsMiddleClass(line.lineClass) && IsOneOf(line.key, KindMiddles(*spec));
}

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool IsWordKey(const DefLine& line) {
  return !line.key.empty() && (IsWordStart(line.key[0]) || line.key[0] == '#');
}

// Whether the value starts with an unquoted word directly followed by a dot;
// stem is that word.
bool StartsWithDottedWord(std::string_view value, Str255& stem) {
  Str255 rest(value);
  stem = NextToken(rest);
  if (stem.empty() || !IsWordStart(stem[0])) return false;
  std::size_t end = value.find(stem.view()) + stem.size();
  return end < value.size() && value[end] == '.';
}

// The first keyword of a comma-separated list.
Str255 FirstKeyword(std::string_view keywords) {
  Str255 rest(keywords);
  return NextToken(rest);
}

// Whether the statement holds no name (no variable, no function): its value
// is then the same on every pass.
bool IsConstant(const Str255& statement) {
  ScriptScanner scanner;
  scanner.PushStatement(statement);
  for (std::int16_t token = scanner.ScanToken(); token != 0; token = scanner.ScanToken()) {
    if (token == NAME || token == BADNUMBER) return false;
  }
  return true;
}

// The lines of a list in order, without their bodies.
template <typename Visit>
void ForEachLine(const DefList& list, Visit visit) {
  for (const DefLine* p = list.first; p; p = p == list.last ? nullptr : p->next) visit(*p);
}

// The jump a node makes for certain without showing a line: its
// "callnode" line when nothing before it shows text, ends the conversation,
// offers a menu or takes a branch; else none.
const DefLine* SilentJump(const DefLine& node) {
  const DefLine* jump = nullptr;
  bool certain = true;
  ForEachLine(node.children, [&](const DefLine& line) {
    if (jump || !certain) return;
    if (IsDirective(line.lineClass)) {
      certain = line.lineClass == ExprLine;
    } else if (line.key == "callnode") {
      jump = &line;
    } else {
      certain = line.key != "\\" && line.key != "callmenu" && line.key != "endconv";
    }
  });
  return certain ? jump : nullptr;
}

// The node the conversation runner goes to for the jump's target.
const DefLine* JumpTarget(const TalkBlocks& blocks, const DefLine& jump) {
  Str255 rest(jump.value);
  return blocks.Find("#node", NextToken(rest).view());
}

// The nodes of a talk tree in file order, and the jump of each node that
// jumps for certain without showing a line.
struct NodeJumps {
  std::vector<const DefLine*> nodes;
  std::unordered_map<const DefLine*, const DefLine*> jumpOf;
};

NodeJumps CollectNodeJumps(const DefTree& tree) {
  NodeJumps found;
  ForEachLine(tree, [&found](const DefLine& node) {
    if (node.lineClass != BlockOpen || node.key != "#node") return;
    found.nodes.push_back(&node);
    if (const DefLine* jump = SilentJump(node)) found.jumpOf[&node] = jump;
  });
  return found;
}

// A body as the loader read it.
struct Body {
  const Str255* spec = nullptr;     // the kind text that ends it; none at the top level
  const DefLine* opener = nullptr;  // the line that opened the block (the chain's first)
  std::size_t openerNumber = 0;     // that line's number in the file
};

class Linter {
 public:
  Linter(std::string file, const TextList& kinds, const DefFormat* format, MapSizes& sizes)
      : file_(std::move(file)), kinds_(kinds), format_(format), sizes_(sizes) {}

  // Checks every line of the tree; the faults in line order.
  std::vector<LintFault> Check(const DefTree& tree) {
    open_.assign(1, Body());
    VisitFileLines(tree, [this](const DefLine& line, std::size_t number, std::size_t depth) {
      open_.resize(depth + 1);
      number_ = number;
      CheckLine(line, open_[depth]);
      if (TakesBody(line, open_[depth])) OpenBody(line, open_[depth]);
    });
    CheckSilentLoops(tree);
    if (format_ == FindFormat("map")) {
      for (LintFault& fault : CheckMapLinks(tree, file_, sizes_))
        Report(fault.number, fault.message);
    }
    for (LintFault& fault : CheckSoundFiles(tree, file_)) Report(fault.number, fault.message);
    if (format_) {
      for (LintFault& fault : CheckFirstLines(tree, *format_)) Report(fault.number, fault.message);
    }
    if (format_ == FindFormat("talk")) {
      for (LintFault& fault : CheckCutText(tree)) Report(fault.number, fault.message);
    }
    SortFaults(faults_);
    return faults_;
  }

 private:
  void Report(std::size_t number, const std::string& message) {
    faults_.push_back({number, message});
  }

  // Whether the loader read a body for the line (it may have stayed empty).
  bool TakesBody(const DefLine& line, const Body& body) const {
    if (line.lineClass == BlockOpen) return true;
    if (!body.spec) return false;
    return line.lineClass == IfLine || line.lineClass == WhileLine ||
           ContinuesBody(line, body.spec);
  }

  // Notes the body that follows the line and tells whether it is ever closed.
  void OpenBody(const DefLine& line, const Body& body) {
    Body inner{ClassifyLine(line.key, kinds_).spec, &line, number_};
    if (ContinuesBody(line, body.spec)) inner = body;  // the rest of the same block
    const DefLine* last = line.children.last;
    bool closed = last && (ClosesBody(*last, inner.spec) || ContinuesBody(*last, inner.spec));
    if (!closed) {
      Report(inner.openerNumber, "\"" + inner.opener->key.str() + "\" is never closed: its \"" +
                                     FirstKeyword(KindCloser(*inner.spec)).str() +
                                     "\" never comes");
    }
    open_.push_back(inner);
  }

  void CheckLine(const DefLine& line, const Body& body) {
    CheckStray(line, body);
    if (line.lineClass == WhileLine && body.spec) CheckEndlessWhile(line);
    if (line.lineClass != KeywordLine && line.lineClass != PlainLine) return;
    if (!IsWordKey(line)) return;
    CheckNumber(line);
    CheckFileName(line);
  }

  void CheckStray(const DefLine& line, const Body& body) {
    bool closer = IsCloserClass(line.lineClass);
    if (!closer && !IsMiddleClass(line.lineClass)) return;
    if (closer ? ClosesBody(line, body.spec) : ContinuesBody(line, body.spec)) return;
    std::string where = body.spec ? "inside \"" + body.opener->key.str() + "\" of line " +
                                        std::to_string(body.openerNumber)
                                  : "at the top level";
    Report(number_, std::string("stray \"") + line.key.str() + "\" " + where +
                        (closer ? ": it closes nothing" : ": it belongs to no block here"));
  }

  // Blanks between a number and a "//" comment stay in the value, and a
  // number with anything after it reads as 0.
  void CheckNumber(const DefLine& line) {
    Str255 number = Trim(line.value);
    std::int32_t value = 0;
    if (!TryStrToInt(number, value) || TryStrToInt(line.value, value)) return;
    Report(number_, "\"" + line.key.str() + " " + number.str() +
                        "\": the blanks after the number (before a // comment) make it read as 0");
  }

  // A dot ends an unquoted word, so an unquoted name keeps only its stem.
  void CheckFileName(const DefLine& line) {
    Str255 stem;
    if (!IsNameSetting(line) || !StartsWithDottedWord(line.value, stem)) return;
    Report(number_, "\"" + line.key.str() + "\": the file name " + Trim(line.value).str() +
                        " is not in double quotes and reads as " + stem.str());
  }

  // A "#while" in a body (at the top level it has none) whose condition
  // holds on every pass runs for ever once a walk reaches it.
  void CheckEndlessWhile(const DefLine& line) {
    Str255 condition = Trim(line.value);
    if (condition.empty() || !IsConstant(condition) || !EvaluateBool(condition)) return;
    Report(number_, "\"#while " + condition.str() +
                        "\": the condition is always true, so the loop never ends");
  }

  // Nodes that jump from one to the next without showing a line and come
  // back to the first: the conversation runs for ever. Each such circle is
  // reported once, at the jump that comes first in the file.
  void CheckSilentLoops(const DefTree& tree) {
    auto [nodes, jumpOf] = CollectNodeJumps(tree);
    if (nodes.empty()) return;
    TalkBlocks blocks(tree);
    LineNumbers numbers(tree);
    // Each silent node leads to one other: follow the chains once, and a
    // chain that meets itself has closed a circle.
    std::unordered_map<const DefLine*, int> state;  // 1 on the chain now followed, 2 done
    for (const DefLine* start : nodes) {
      std::vector<const DefLine*> chain;
      for (const DefLine* at = start; at && jumpOf.count(at) && !state[at];
           at = JumpTarget(blocks, *jumpOf.at(at))) {
        state[at] = 1;
        chain.push_back(at);
      }
      if (!chain.empty()) {
        const DefLine* last = JumpTarget(blocks, *jumpOf.at(chain.back()));
        auto circle = std::find(chain.begin(), chain.end(), last);
        if (circle != chain.end()) ReportSilentLoop({circle, chain.end()}, jumpOf, numbers);
      }
      for (const DefLine* node : chain) state[node] = 2;
    }
  }

  // Reports the circle at its first jump in the file, naming the nodes from
  // there round to the same node again.
  void ReportSilentLoop(std::vector<const DefLine*> circle,
                        const std::unordered_map<const DefLine*, const DefLine*>& jumpOf,
                        const LineNumbers& numbers) {
    auto first =
        std::min_element(circle.begin(), circle.end(), [&](const DefLine* a, const DefLine* b) {
          return numbers.Of(jumpOf.at(a)) < numbers.Of(jumpOf.at(b));
        });
    std::rotate(circle.begin(), first, circle.end());
    std::string path;
    for (const DefLine* node : circle) path += Trim(node->value).str() + " -> ";
    path += Trim(circle.front()->value).str();
    Report(numbers.Of(jumpOf.at(circle.front())),
           "\"callnode\": the jumps (" + path +
               ") lead only back here without showing a line, so the conversation never ends");
  }

  // With a format, its file name settings; without one, every setting.
  bool IsNameSetting(const DefLine& line) const {
    if (!format_) return true;
    for (std::string_view key : format_->tokenNames) {
      if (line.key == key) return true;
    }
    return false;
  }

  std::string file_;
  const TextList& kinds_;
  const DefFormat* format_;
  MapSizes& sizes_;
  std::vector<Body> open_;
  std::size_t number_ = 0;
  std::vector<LintFault> faults_;
};

}  // namespace

std::vector<LintFault> LintDefFile(const DefTree& tree, const TextList& kinds,
                                   const DefFormat* format, const std::string& file,
                                   MapSizes& sizes) {
  return Linter(file, kinds, format, sizes).Check(tree);
}
