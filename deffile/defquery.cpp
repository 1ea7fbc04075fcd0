// Searches in a tree, and reading, changing and adding settings and blocks.
#include "deffile/defquery.h"

#include "deffile/texthelp.h"

bool FoundFlag = false;

namespace {

constexpr std::uint8_t kSettingIndent = 4;  // a new setting sits this much deeper than its block

// The first token of a value, normalized, as a whole number's low 16 bits.
bool ReadLeadingNumber(std::string_view text, std::uint16_t& low) {
  Str255 rest(text);
  std::int32_t number = 0;
  if (!TryStrToInt(NormalizeNumber(NextToken(rest)), number)) return false;
  low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(number) & 0xFFFF);
  return true;
}

// A query cut into the wanted key and value.
struct Wanted {
  Str255 key;
  Str255 value;  // empty: any value
  bool numbered = false;
  bool numeric = false;      // numbered: the value reads as a number
  std::uint16_t number = 0;  // numbered and numeric: its low 16 bits
};

Wanted CutQuery(const DefCursor& cursor) {
  Wanted wanted;
  Str255 rest = cursor.query;
  wanted.key = NextToken(rest);
  wanted.value = Trim(rest);
  wanted.numbered = cursor.numbered && !wanted.value.empty();
  if (wanted.numbered) wanted.numeric = ReadLeadingNumber(wanted.value, wanted.number);
  return wanted;
}

bool Matches(const DefLine& line, const Wanted& wanted) {
  if (line.key.view() != wanted.key.view()) return false;
  if (wanted.value.empty()) return true;
  if (!wanted.numbered) return Trim(line.value) == wanted.value;
  std::uint16_t number = 0;
  bool numeric = ReadLeadingNumber(line.value, number);
  return wanted.numeric ? numeric && number == wanted.number : !numeric;
}

// Fills a line made by code: key and value cut from the text as a file
// line's would be.
void SetKeyAndValue(DefLine& line, std::string_view text) {
  Str255 rest(text);
  line.key = NextToken(rest);
  line.value = rest;
}

// Moves the body's last line (just appended) in front of the line that was
// last before it.
void MoveBeforeLast(DefList& body, DefLine* line, DefLine* oldLast, DefLine* oldNext) {
  DefLine* before = nullptr;
  for (DefLine* p = body.first; p != oldLast; p = p->next) before = p;
  if (before) {
    before->next = line;
  } else {
    body.first = line;
  }
  line->next = oldLast;
  oldLast->next = oldNext;
  body.last = oldLast;
}

}  // namespace

DefLine* FindLine(DefCursor& cursor, const DefList& list, std::string_view query, bool numbered) {
  cursor.current = list.first;
  cursor.query = query;
  cursor.numbered = numbered;
  return FindAgain(cursor);
}

DefLine* FindAgain(DefCursor& cursor) {
  Wanted wanted = CutQuery(cursor);
  FoundFlag = false;
  DefLine* line = cursor.current;
  while (line && !Matches(*line, wanted)) line = NextLine(line);
  if (line) {
    FoundFlag = true;
    cursor.current = NextLine(line);
  } else {
    cursor.current = nullptr;
  }
  return line;
}

DefLine* FindSetting(DefLine* block, std::string_view key) {
  FoundFlag = false;
  if (!block) return nullptr;
  Str255 rest(key);
  DefCursor cursor;
  return FindLine(cursor, block->children, NextToken(rest), false);
}

DefValue GetValue(DefLine* block, std::string_view key) {
  DefLine* line = FindSetting(block, key);
  return line ? DefValue(line->value.view()) : DefValue();
}

void SetValue(DefLine* block, std::string_view key, std::string_view value, bool create) {
  if (DefLine* line = FindSetting(block, key)) {
    line->value = value;
  } else if (create && block) {
    Str255 rest(key);
    InsertSetting(block, NextToken(rest), value, "");
  }
}

DefLine* InsertSetting(DefLine* block, std::string_view key, std::string_view value,
                       std::string_view comment) {
  if (!block) return nullptr;
  DefList& body = block->children;
  DefLine* oldLast = body.last;
  DefLine* oldNext = oldLast ? oldLast->next : nullptr;
  DefLine* line = AppendLine(body);
  if (oldLast) MoveBeforeLast(body, line, oldLast, oldNext);
  line->level = static_cast<std::uint8_t>((block->level + kSettingIndent) & 0xFF);
  line->key = key;
  line->value = value;
  line->comment = comment;
  line->lineClass = KeywordLine;
  return line;
}

DefLine* AddBlock(DefList& list, std::string_view opener, std::string_view closer,
                  std::uint8_t level) {
  DefLine* empty = AppendLine(list);
  empty->level = level;
  empty->lineClass = EmptyLine;
  DefLine* open = AppendLine(list);
  open->level = level;
  open->lineClass = BlockOpen;
  SetKeyAndValue(*open, opener);
  DefLine* close = AppendLine(open->children);
  close->level = level;
  close->lineClass = BlockClose;
  SetKeyAndValue(*close, closer);
  return open;
}
