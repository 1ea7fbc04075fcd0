// The table of data file formats.
#include "deffile/formats.h"

namespace {

constexpr DefFormat kFormats[] = {
    {"map", "DEF", kMapBlockKinds, kMapTokenNames},
    {"talk", "TLK", kTalkBlockKinds, {}},
    {"skin", "SKN", kSkinBlockKinds, kSkinTokenNames},
};

}  // namespace

const DefFormat* FindFormat(std::string_view name) {
  for (const DefFormat& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

void RegisterBlockKinds(TextList& list, std::span<const std::string_view> kinds) {
  list.assign(kinds.begin(), kinds.end());
}
