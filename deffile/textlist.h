// TextList: an ordered list of texts, appended at the end and released
// together. Readers declare their block keywords in one; conversations keep
// the lines and menu labels they show in one.
#pragma once

#include <string_view>

#include "common/shortstring.h"

// One entry of a TextList.
struct TextEntry {
  TextEntry* next = nullptr;  // the following entry; none for the last
  Str255 text;                // the entry's text
};

// The list owns its entries; its destructor releases whatever it still holds,
// so an error that unwinds past a list leaks nothing.
struct TextList {
  TextEntry* first = nullptr;  // the first entry; none when empty
  TextEntry* last = nullptr;   // the last entry; none when empty

  TextList() = default;
  TextList(const TextList&) = delete;
  TextList& operator=(const TextList&) = delete;
  ~TextList();
};

// Makes the list empty without releasing anything; for a list whose entries
// are gone already or belong to no one.
void InitTextList(TextList& list);

// Appends a new last entry holding the text (cut at 255 bytes).
TextEntry* AppendText(TextList& list, std::string_view text);

// Releases every entry; the list is empty afterwards.
void ReleaseTextList(TextList& list);

// The first entry whose text equals the given one exactly, or none.
TextEntry* FindText(const TextList& list, std::string_view text);
