// GoToMap calls found with the script language's own scanner: the name,
// an opening parenthesis, then a text, and for a place three numbers, each
// maybe after a minus, between commas up to the closing parenthesis.
#include "tools/deflint_scripts.h"

#include <cmath>
#include <limits>

#include "common/gamefiles.h"
#include "deffile/defline.h"
#include "deffile/texthelp.h"
#include "script/scanner.h"
#include "tools/deflint_lines.h"

namespace {

constexpr std::int32_t kMostLayer = 255;  // the layers GoToMap takes: 0 to 255

bool IsScriptLine(LineClass c) {
  return c == ExprLine || c == BuildLine || c == IfLine || c == WhileLine || c == ElseLine;
}

struct Token {
  std::int16_t code;
  ScriptValue value;  // of NUMBER, NAME and STRING
};

std::vector<Token> TokensOf(const Str255& statement) {
  std::vector<Token> tokens;
  ScriptScanner scanner;
  scanner.PushStatement(statement);
  for (std::int16_t code = scanner.ScanToken(); code != 0; code = scanner.ScanToken()) {
    tokens.push_back({code, scanner.TokenValue()});
  }
  return tokens;
}

// The number written from the token at `at` on (a minus and a NUMBER, or a
// NUMBER) when GoToMap takes it as a whole number within the bounds; `at`
// moves past it.
std::optional<std::int32_t> WholeAt(const std::vector<Token>& tokens, std::size_t& at, double low,
                                    double high) {
  bool minus = at < tokens.size() && tokens[at].code == '-';
  std::size_t number = at + (minus ? 1 : 0);
  if (number >= tokens.size() || tokens[number].code != NUMBER) return std::nullopt;
  double value = minus ? -tokens[number].value.number : tokens[number].value.number;
  at = number + 1;
  if (std::trunc(value) != value || value < low || value > high) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The place of the call whose text argument is the token before `at`:
// ", X, Y, LAYER)".
std::optional<MapPlace> PlaceAt(const std::vector<Token>& tokens, std::size_t at) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  auto comma = [&] { return at < tokens.size() && tokens[at++].code == ','; };
  std::optional<std::int32_t> x, y, layer;
  if (comma()) x = WholeAt(tokens, at, kLow, kHigh);
  if (x && comma()) y = WholeAt(tokens, at, kLow, kHigh);
  if (y && comma()) layer = WholeAt(tokens, at, 0, kMostLayer);
  if (!layer || at >= tokens.size() || tokens[at].code != ')') return std::nullopt;
  return MapPlace{*x, *y, *layer};
}

// The calls of GoToMap in the statement: its name, "(" and a text.
void AddCalls(const Str255& statement, std::size_t number, std::vector<MapCall>& calls) {
  std::vector<Token> tokens = TokensOf(statement);
  for (std::size_t at = 0; at + 2 < tokens.size(); ++at) {
    if (tokens[at].code == NAME && tokens[at].value.text == kGoToMapName &&
        tokens[at + 1].code == '(' && tokens[at + 2].code == STRING) {
      calls.push_back({number, tokens[at + 2].value.text.str(), PlaceAt(tokens, at + 3)});
    }
  }
}

}  // namespace

std::vector<MapCall> FindMapCalls(const DefTree& tree) {
  std::vector<MapCall> calls;
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t) {
    if (IsScriptLine(line.lineClass)) AddCalls(Trim(line.value.view()), number, calls);
  });
  return calls;
}
