// The TextList operations.
#include "deffile/textlist.h"

#include <new>

#include "common/fatal.h"
#include "common/listlink.h"

// Keeps texts as a chain of heap entries that the list owns: appending allocates one and links it
// at the end, and release or destruction deletes them. Searches return the first match.
TextList::~TextList() { ReleaseTextList(*this); }

void InitTextList(TextList& list) {
  list.first = nullptr;
  list.last = nullptr;
}

TextEntry* AppendText(TextList& list, std::string_view text) {
  TextEntry* entry = new (std::nothrow) TextEntry;
  if (!entry) ThrowOutOfMemory("text list");
  entry->text = text;
  LinkAtEnd(list, entry);
  return entry;
}

void ReleaseTextList(TextList& list) {
  TextEntry* entry = list.first;
  while (entry) {
    TextEntry* next = entry->next;
    delete entry;
    entry = next;
  }
  // Leaves an empty list, so the destructor can follow an explicit release.
  InitTextList(list);
}

TextEntry* FindText(const TextList& list, std::string_view text) {
  for (TextEntry* entry = list.first; entry; entry = entry->next) {
    if (entry->text == text) return entry;
  }
  return nullptr;
}
