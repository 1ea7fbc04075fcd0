// The line syntax of definition files: cutting a line into indentation,
// key, value and comment, the token rule that every reader shares, the
// block keywords a reader registers, and the class of a line's key.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/shortstring.h"
#include "deffile/textlist.h"

constexpr std::uint16_t kDefTabWidth = 4;  // columns a leading tab counts

// Removes the first token from the text and returns it. Characters that
// start no token are skipped (and removed with it). A word (letter or "_",
// then letters, digits, "_", "+", "-") or a "#" word also takes away the one
// character that ended it; "/" takes the character after it; a quoted token
// keeps its opening quote and takes its closing one away; "//" takes the rest
// of the text. No token: empty result, and the text becomes empty.
Str255 NextToken(Str255& text);

// What to write between a key and a value so that NextToken reads them
// back unchanged: a blank after a word, "#" word or "/" (reading took the
// character after them), the closing quote after a quoted key, nothing after
// a number or a one-character key (reading took nothing).
std::string_view KeySeparator(std::string_view key);

// Removes the leading tabs and spaces of the line and returns the columns
// they span: tabWidth for each tab, 1 for each space (the sum wraps at 16 bits).
std::uint16_t StripIndent(Str255& line, std::uint16_t tabWidth);

// Cuts the line at its first "//": returns the text after it and leaves the
// line with what stood before it, trailing blanks included.
Str255 SplitComment(Str255& line);

// Parts of a block kind text "opener", "opener/closer" or
// "opener/middles/closer"; each part is a comma-separated keyword list.
Str255 KindOpener(std::string_view kind);   // before the first "/"; all when none
Str255 KindMiddles(std::string_view kind);  // between the first and last "/"
Str255 KindCloser(std::string_view kind);   // after the last "/"; empty when none

// True when the key is not empty and equals one of the tokens of the list.
bool IsOneOf(std::string_view key, std::string_view keywords);

// How a line is treated, by its key. Values 4..10 are the directives.
enum LineClass : std::int32_t {
  KeywordLine = 0,   // opener of a registered kind without closer
  BlockOpen = 1,     // opener of a registered kind with a closer
  BlockMiddle = 2,   // a middle keyword of a registered kind
  BlockClose = 3,    // a closer keyword of a registered kind
  IfLine = 4,        // "#if"
  ElseLine = 5,      // "#elsif" or "#else"
  EndIfLine = 6,     // "#endif"
  WhileLine = 7,     // "#while"
  EndWhileLine = 8,  // "#endwhile"
  ExprLine = 9,      // "_expr"
  BuildLine = 10,    // "_build"
  EmptyLine = 11,    // no token on the line
  PlainLine = 12,    // any other key
};

// True for the classes that a walk carries out instead of yielding.
bool IsDirective(LineClass lineClass);

// The class of a key and the block kind text that governs it.
struct LineKind {
  LineClass lineClass;
  const Str255* spec;  // a text of the kind list or a built-in one; empty
                       // for EmptyLine and PlainLine; lives as long as the list
};

// Classifies a key: the built-in directives first, then the first text of
// the kind list whose opener, middle or closer keywords hold the key.
LineKind ClassifyLine(std::string_view key, const TextList& kinds);
