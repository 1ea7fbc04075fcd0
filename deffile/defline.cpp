// Line splitting, the token rule, block kind parts and line classification.
#include "deffile/defline.h"

namespace {

// Takes a definition line apart and finds its class from its key. CutToken holds the token rule:
// it skips characters that start no token, lets SpanAt measure the token and shortens the caller's
// view. NextToken applies it to a line and IsOneOf to a keyword list, so both split alike.
// ClassifyLine tries the fixed directives, then the given kinds in order, and returns the class
// with a pointer to the kind text that matched.
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A sign continues a word but does not start one: "a-1" is one token, while "-1" is read as a
// number.
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c) || c == '+' || c == '-'; }
bool IsSingleCharToken(char c) { return c == '(' || c == ')' || c == ',' || c == '\\'; }

bool StartsToken(char c) {
  return IsWordStart(c) || IsDigit(c) || IsSingleCharToken(c) || c == '+' || c == '-' || c == '#' ||
         c == '/' || c == '"';
}

// Where a token ends and how much of the text goes with it.
struct TokenSpan {
  std::size_t end;      // one past the token's last character
  // Differs from end when a delimiter goes too: `"ab"c` has end 3 and removed 4, so the token is
  // `"ab` and "c" is left.
  std::size_t removed;  // characters removed from the front of the text
};

std::size_t SkipWhile(std::string_view text, std::size_t i, bool (*keep)(char)) {
  while (i < text.size() && keep(text[i])) ++i;
  return i;
}

// A word ("#" word) ends at its first non-word character, which goes too.
TokenSpan WordSpan(std::string_view text, std::size_t from) {
  std::size_t end = SkipWhile(text, from, IsWordChar);
  // The dropped character can be a comma or a bracket: "a,b" gives "a" and leaves "b".
  return {end, end < text.size() ? end + 1 : end};
}

TokenSpan SlashSpan(std::string_view text, std::size_t start) {
  // Two slashes make the whole rest of the text one token.
  if (start + 1 < text.size() && text[start + 1] == '/') return {text.size(), text.size()};
  std::size_t end = start + 1;
  return {end, end < text.size() ? end + 1 : end};
}

TokenSpan QuotedSpan(std::string_view text, std::size_t start) {
  std::size_t close = text.find('"', start + 1);
  // Without a closing quote the token runs to the end of the text.
  if (close == std::string_view::npos) return {text.size(), text.size()};
  return {close, close + 1};
}

TokenSpan SpanAt(std::string_view text, std::size_t start) {
  char c = text[start];
  if (IsWordStart(c)) return WordSpan(text, start);
  if (c == '#') return WordSpan(text, start + 1);
  if (c == '/') return SlashSpan(text, start);
  if (c == '"') return QuotedSpan(text, start);
  if (IsSingleCharToken(c)) return {start + 1, start + 1};
  // Nothing after a number is dropped: "-12x" gives "-12" and leaves "x". A sign without digits is
  // a token by itself.
  std::size_t end = SkipWhile(text, start + 1, IsDigit);  // sign or digit
  return {end, end};
}

// Takes the first token off the front of the text (with what NextToken
// removes along with it) and returns it; empty when there is none.
std::string_view CutToken(std::string_view& text) {
  std::size_t start = 0;
  while (start < text.size() && !StartsToken(text[start])) ++start;
  if (start == text.size()) {
    text = std::string_view();
    return text;
  }
  TokenSpan span = SpanAt(text, start);
  std::string_view token = text.substr(start, span.end - start);
  text.remove_prefix(span.removed);
  return token;
}

// The three parts of a kind text, without copies.
std::string_view OpenerOf(std::string_view kind) { return kind.substr(0, kind.find('/')); }

std::string_view MiddlesOf(std::string_view kind) {
  std::size_t first = kind.find('/');
  std::size_t last = kind.rfind('/');
  // With fewer than two slashes there is no middle part; "#while/#endwhile" has only an opener and
  // a closer.
  if (first == std::string_view::npos || first == last) return std::string_view();
  return kind.substr(first + 1, last - first - 1);
}

std::string_view CloserOf(std::string_view kind) {
  std::size_t last = kind.rfind('/');
  return last == std::string_view::npos ? std::string_view() : kind.substr(last + 1);
}

// File-level objects, because a LineKind keeps a pointer to its text after the call returns.
const Str255 kIfSpec("#if/#elsif,#else/#endif");
const Str255 kWhileSpec("#while/#endwhile");
const Str255 kExprSpec("_expr");
const Str255 kBuildSpec("_build");
const Str255 kNoSpec("");

// The directives, which no registration can change.
bool ClassifyDirective(std::string_view key, LineKind& kind) {
  if (key == "#if") kind = {IfLine, &kIfSpec};
  else if (key == "#elsif" || key == "#else") kind = {ElseLine, &kIfSpec};
  else if (key == "#endif") kind = {EndIfLine, &kIfSpec};
  else if (key == "#while") kind = {WhileLine, &kWhileSpec};
  else if (key == "#endwhile") kind = {EndWhileLine, &kWhileSpec};
  else if (key == "_expr") kind = {ExprLine, &kExprSpec};
  else if (key == "_build") kind = {BuildLine, &kBuildSpec};
  else return false;
  return true;
}

// Whether one kind text claims the key, and as what.
bool ClassifyByKind(std::string_view key, std::string_view spec, LineClass& lineClass) {
  // The opener is tried first, so a key listed in several parts counts as the opener. Without a
  // closer it is a lone keyword and opens no block.
  if (IsOneOf(key, OpenerOf(spec))) {
    lineClass = CloserOf(spec).empty() ? KeywordLine : BlockOpen;
  } else if (IsOneOf(key, MiddlesOf(spec))) {
    lineClass = BlockMiddle;
  } else if (IsOneOf(key, CloserOf(spec))) {
    lineClass = BlockClose;
  } else {
    // lineClass stays untouched here, which lets ClassifyLine fall back to PlainLine.
    return false;
  }
  return true;
}

}  // namespace

Str255 NextToken(Str255& text) {
  std::string_view rest = text.view();
  Str255 token(CutToken(rest));
  // rest still views text's own bytes, so it is copied out before text is overwritten.
  Str255 left(rest);
  text = left;
  return token;
}

// Gives back what cutting the key took along: a space after a word or slash, the closing quote
// after a quoted key, nothing after a number or bracket.
std::string_view KeySeparator(std::string_view key) {
  if (key.empty() || IsWordStart(key[0]) || key[0] == '#' || key[0] == '/') return " ";
  return key[0] == '"' ? "\"" : "";
}

std::uint16_t StripIndent(Str255& line, std::uint16_t tabWidth) {
  std::uint16_t columns = 0;
  std::size_t i = 0;
  for (; i < line.size() && (line[i] == ' ' || line[i] == '\t'); ++i) {
    std::uint16_t step = line[i] == '\t' ? tabWidth : 1;
    // A tab adds the full tabWidth wherever it stands: with width 4, a space and a tab make 5
    // columns. The sum wraps at 65536.
    columns = static_cast<std::uint16_t>((columns + step) & 0xFFFF);
  }
  Str255 rest(line.view().substr(i));
  line = rest;
  return columns;
}

Str255 SplitComment(Str255& line) {
  std::size_t at = line.view().find("//");
  if (at == std::string_view::npos) return Str255();
  Str255 comment(line.view().substr(at + 2));
  // The comment is already copied, so cutting the line cannot change it. Blanks before the slashes
  // stay in the line.
  line.truncate(at);
  return comment;
}

Str255 KindOpener(std::string_view kind) { return Str255(OpenerOf(kind)); }
Str255 KindMiddles(std::string_view kind) { return Str255(MiddlesOf(kind)); }
Str255 KindCloser(std::string_view kind) { return Str255(CloserOf(kind)); }

bool IsOneOf(std::string_view key, std::string_view keywords) {
  if (key.empty()) return false;
  std::string_view rest = keywords.substr(0, Str255::kCapacity);  // as a Str255 copy holds it
  for (;;) {
    std::string_view token = CutToken(rest);
    if (token.empty()) return false;
    // A comma right after a word went with it, but in "a ,b" it comes out as its own token and
    // must not match.
    if (token != "," && token == key) return true;
  }
}

// Depends on the order of LineClass: the directive classes must stay together from IfLine to
// BuildLine.
bool IsDirective(LineClass lineClass) { return lineClass >= IfLine && lineClass <= BuildLine; }

LineKind ClassifyLine(std::string_view key, const TextList& kinds) {
  LineKind kind{PlainLine, &kNoSpec};
  if (ClassifyDirective(key, kind)) return kind;
  if (key.empty()) return {EmptyLine, &kNoSpec};
  for (const Str255& spec : kinds) {
    // The first matching kind wins, and the result points into kinds, so that list must outlive
    // it.
    if (ClassifyByKind(key, spec, kind.lineClass)) return {kind.lineClass, &spec};
  }
  return kind;
}
