// The table of data file formats.
#include "deffile/formats.h"

namespace {

// Rows are filled by position, so their values must follow DefFormat's member order; the empty
// braces give "talk" no token names.
constexpr DefFormat kFormats[] = {
    {"map", "DEF", kMapBlockKinds, kMapTokenNames, kMapBlockKeys, true},
    {"talk", "TLK", kTalkBlockKinds, {}, kTalkBlockKeys, true},
    {"skin", "SKN", kSkinBlockKinds, kSkinTokenNames, kSkinBlockKeys, false},
};

}  // namespace

const DefFormat* FindFormat(std::string_view name) {
  for (const DefFormat& format : kFormats) {
    // The pointer leads into the static table and stays valid; the match is exact, so "MAP" finds
    // nothing.
    if (format.name == name) return &format;
  }
  return nullptr;
}

const DefBlockKeys* FindBlockKeys(const DefFormat& format, std::string_view opener) {
  for (const DefBlockKeys& block : format.blockKeys) {
    if (block.opener == opener) return &block;
  }
  return nullptr;
}

bool SearchedByLookups(const DefFormat& format, std::string_view opener) {
  const DefBlockKeys* block = FindBlockKeys(format, opener);
  // In a map, "#actor" gives true and "#on_move" false for its empty key list; an unlisted opener
  // stops at the null test.
  return format.readByLookups && block && !block->keys.empty();
}

void RegisterBlockKinds(TextList& list, std::span<const std::string_view> kinds) {
  list.assign(kinds.begin(), kinds.end());
}
