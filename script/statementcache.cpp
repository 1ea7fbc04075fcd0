// The statement cache: one flat index probed in order from the slot that
// the text's hash picks, over entries whose instructions and bytes lie in
// two shared arrays, so that keeping a program allocates nothing once the
// arrays have grown, and forgetting all of them is four clears.
#include "script/statementcache.h"

#include <algorithm>
#include <bit>
#include <cstring>

StatementCache::StatementCache(std::size_t mostEntries, std::size_t mostBytes)
    : mostEntries_(mostEntries),
      mostBytes_(mostBytes),
      slots_(mostEntries == 0 ? 0 : std::bit_ceil(2 * mostEntries)),
      offered_(slots_.size()) {}

// Eight bytes at a time, each word mixed in by a multiplication and a
// shift: the keys are short, and this is most of the cost of a lookup.
std::size_t StatementCache::HashOf(std::string_view key) {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
  constexpr int kFold = 29;
  std::uint64_t h = key.size() * kMix;
  std::size_t i = 0;
  for (; i + sizeof h <= key.size(); i += sizeof h) {
    std::uint64_t word;
    std::memcpy(&word, key.data() + i, sizeof word);
    h = (h ^ word) * kMix;
    h ^= h >> kFold;
  }
  std::uint64_t rest = 0;
  if (i < key.size() && key.size() >= sizeof rest) {
    std::memcpy(&rest, key.data() + key.size() - sizeof rest, sizeof rest);  // the last eight bytes
  } else {
    for (std::size_t j = key.size(); j > i; --j)
      rest = rest << 8 | static_cast<unsigned char>(key[j - 1]);
  }
  h = (h ^ rest) * kMix;
  return static_cast<std::size_t>(h ^ h >> kFold);
}

bool StatementCache::Admit(std::size_t hash) {
  if (!Keeps()) return false;
  std::size_t& offered = offered_[hash & (offered_.size() - 1)];
  bool again = offered == hash;
  offered = hash;
  return again;
}

std::size_t StatementCache::SlotOf(std::string_view text, std::size_t hash) const {
  std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  std::uint32_t tag = TagOf(hash);
  while (slots_[i].entry != kFree &&
         (slots_[i].tag != tag || entries_[slots_[i].entry].hash != hash ||
          Key(entries_[slots_[i].entry]) != text)) {
    i = (i + 1) & mask;
  }
  return i;
}

ProgramView StatementCache::ViewOf(const Entry& entry) {
  return {steps_.data() + entry.steps, entry.count, bytes_.data() + entry.bytes, entry.byteCount,
          entry.depth};
}

bool StatementCache::Find(std::string_view text, std::size_t hash, ProgramView& view) {
  if (!Keeps()) return false;
  std::uint32_t index = slots_[SlotOf(text, hash)].entry;
  if (index == kFree) return false;
  view = ViewOf(entries_[index]);
  return true;
}

void StatementCache::Clear() {
  entries_.clear();
  std::fill(slots_.begin(), slots_.end(), Slot{});
  steps_.clear();
  bytes_.clear();
}

// A full cache is emptied first: a cleared cache costs the programs still
// in use one compilation each, while keeping it full would cost every text
// not yet kept a search for the entry to drop.
ProgramView StatementCache::Add(std::string_view text, std::size_t hash,
                                const ProgramView& program) {
  std::size_t size =
      sizeof(Entry) + program.count * sizeof(ProgramStep) + program.byteCount + text.size();
  std::size_t used =
      entries_.size() * sizeof(Entry) + steps_.size() * sizeof(ProgramStep) + bytes_.size();
  if (entries_.size() == mostEntries_ || used + size > mostBytes_) Clear();
  Entry entry{hash,
              static_cast<std::uint32_t>(bytes_.size()),
              static_cast<std::uint32_t>(text.size()),
              static_cast<std::uint32_t>(steps_.size()),
              static_cast<std::uint32_t>(program.count),
              static_cast<std::uint32_t>(bytes_.size() + text.size()),
              static_cast<std::uint32_t>(program.byteCount),
              static_cast<std::uint32_t>(program.depth)};
  bytes_.append(text);
  bytes_.append(program.bytes, program.byteCount);
  steps_.insert(steps_.end(), program.steps, program.steps + program.count);
  slots_[SlotOf(text, hash)] = {static_cast<std::uint32_t>(entries_.size()), TagOf(hash)};
  entries_.push_back(entry);
  return ViewOf(entry);
}
