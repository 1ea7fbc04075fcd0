// Programs kept by a key: the programs of statements by their exact text,
// so that running a statement again needs no scanning or parsing, and the
// shapes of statements by their token codes, so that a statement of a
// shape already seen needs no parsing. A cache is bounded in entries and
// bytes; when either bound would be passed it forgets everything and
// fills again, so that any number of different keys costs no more memory
// than the bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/program.h"

// The bounds of the program's engine: more than the statements of any
// loop, and little memory.
constexpr std::size_t kCachedStatements = 4096;
constexpr std::size_t kCachedBytes = std::size_t{1} << 20;

class StatementCache {
 public:
  // An empty cache that keeps at most mostEntries programs taking at most
  // mostBytes bytes together; no entries keeps nothing.
  StatementCache(std::size_t mostEntries, std::size_t mostBytes);

  // The hash of a key, which Find, Add and Admit take.
  static std::size_t HashOf(std::string_view key);
  // True when programs are kept at all.
  bool Keeps() const { return mostEntries_ > 0; }
  // Sets view to the program kept for exactly this key; false when none is.
  bool Find(std::string_view key, std::size_t hash, ProgramView& view);
  // Keeps a copy of the program under the key (which has none yet) and
  // returns the copy, which stays valid until the next Add.
  ProgramView Add(std::string_view key, std::size_t hash, const ProgramView& program);
  // True when a key of this hash was offered not long ago (the same slot
  // of a small table of hashes has not been taken by another since), so
  // that a key used once, such as most lines typed into calc, is not kept.
  bool Admit(std::size_t hash);
  // The number of programs kept.
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::size_t hash;
    std::uint32_t key;  // the text in bytes_
    std::uint32_t keyLength;
    std::uint32_t steps;  // the first instruction in steps_
    std::uint32_t count;
    std::uint32_t bytes;  // the program's bytes in bytes_
    std::uint32_t byteCount;
    std::uint32_t depth;
  };
  static constexpr std::uint32_t kFree = UINT32_MAX;

  // The slot holding the text's entry, or the free slot where it belongs.
  std::size_t SlotOf(std::string_view text, std::size_t hash) const;
  std::string_view Key(const Entry& entry) const {
    return {bytes_.data() + entry.key, entry.keyLength};
  }
  ProgramView ViewOf(const Entry& entry);
  // Forgets every program.
  void Clear();

  std::size_t mostEntries_;
  std::size_t mostBytes_;
  std::vector<Entry> entries_;
  // An index slot: the entry, and the high half of its hash, which settles
  // most probes without reading the entry.
  struct Slot {
    std::uint32_t entry = kFree;
    std::uint32_t tag = 0;
  };
  // The hash's upper half where a size_t has one (none in WebAssembly's
  // 32 bits, where the full hash is compared alone).
  static std::uint32_t TagOf(std::size_t hash) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
  }

  std::vector<Slot> slots_;           // open addressing over entries_; kFree where unused
  std::vector<std::size_t> offered_;  // hashes offered to Admit, one per slot
  std::vector<ProgramStep> steps_;
  std::string bytes_;  // keys and programs' bytes
};
