// GoToMap calls found with the script language's own scanner: the name,
// an opening parenthesis, then a text.
#include "tools/deflint_scripts.h"

#include "common/gamefiles.h"
#include "deffile/defline.h"
#include "deffile/texthelp.h"
#include "script/scanner.h"
#include "tools/deflint_lines.h"

namespace {

bool IsScriptLine(LineClass c) {
  return c == ExprLine || c == BuildLine || c == IfLine || c == WhileLine || c == ElseLine;
}

// The texts that the statement gives GoToMap first.
std::vector<std::string> MapsOf(const Str255& statement) {
  std::vector<std::string> maps;
  ScriptScanner scanner;
  scanner.PushStatement(statement);
  int matched = 0;  // 1: the name just read, 2: and its "("
  for (std::int16_t token = scanner.ScanToken(); token != 0; token = scanner.ScanToken()) {
    if (matched == 2 && token == STRING) maps.push_back(scanner.TokenValue().text.str());
    if (token == NAME) {
      matched = scanner.TokenValue().text == kGoToMapName ? 1 : 0;
    } else {
      matched = matched == 1 && token == '(' ? 2 : 0;
    }
  }
  return maps;
}

}  // namespace

std::vector<MapCall> FindMapCalls(const DefTree& tree) {
  std::vector<MapCall> calls;
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    if (IsScriptLine(line.lineClass)) {
      for (std::string& map : MapsOf(Trim(line.value.view()))) calls.push_back({number, map});
    }
  });
  return calls;
}
