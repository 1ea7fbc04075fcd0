// Questions the readers ask a loaded tree (find a block, the next one, the
// value of a setting), changes they make to it, writing it back to a file,
// and a debugging listing. Every search walks with NextLine, so it sees the
// file as its directives decide at the moment of the search.
#pragma once

#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "common/shortstring.h"
#include "deffile/deftree.h"

// The state of one search, kept by the caller between FindLine and FindAgain.
struct DefCursor {
  DefLine* current = nullptr;  // where the search goes on; none when exhausted
  Str255 query;                // a key, optionally followed by a value
  bool numbered = false;       // compare values as whole numbers
};

// Whether the last FindLine, FindAgain, GetValue or SetValue found a line;
// valid until the next such call.
extern bool FoundFlag;

// Starts a search at the list's first line and returns the first line whose
// key is the query's first token and, when the query holds more, whose
// trimmed value equals the rest (numbered: as whole numbers, low 16 bits).
// The first line is compared by its key without being carried out.
DefLine* FindLine(DefCursor& cursor, const DefList& list, std::string_view query, bool numbered);

// The next match after the last one, or none; the cursor moves past it.
DefLine* FindAgain(DefCursor& cursor);

// The first line of the block's body whose key is the key's first token,
// the line GetValue reads; none when there is none or the block is none.
DefLine* FindSetting(DefLine* block, std::string_view key);

// The value of the first line of the block's body whose key is the key's
// first token, exactly as stored (blanks and quotes kept); empty when there
// is none or the block is none.
DefValue GetValue(DefLine* block, std::string_view key);

// Replaces the value of that line; when there is none and create is set,
// adds the setting with InsertSetting. FoundFlag tells whether it existed.
void SetValue(DefLine* block, std::string_view key, std::string_view value, bool create);

// Adds a KeywordLine, indented 4 more than the block, before the last line
// of the block's body (its closer), and returns it; none when the block is none.
DefLine* InsertSetting(DefLine* block, std::string_view key, std::string_view value,
                       std::string_view comment);

// Appends an empty line and a block (opener line whose body is the closer
// line) at the level; returns the opener line.
DefLine* AddBlock(DefList& list, std::string_view opener, std::string_view closer,
                  std::uint8_t level);

// Writes the tree as the file's new contents, never leaving a half-written
// file; a failure is a fatal I/O error.
void SaveDefFile(const DefList& tree, const std::string& name);

// Appends one text line for each line of the list and of the bodies below
// it, in file order: level spaces, key, value, "//" and comment. A build
// slot is not a line of the file and is left out.
void WriteDefList(std::string& text, const DefList& list);

// Lists the lines with their class, level, key, value and comment, bodies
// indented 3 further, for debugging.
void DumpDefList(const DefList& list, std::uint8_t indent, std::ostream& out = std::cout);
