// The variable table: a deque keeps every entry where it was created, so
// the references handed out and the index's pointers stay valid while the
// table grows. The index is one flat array probed in order from the slot
// that the hash picks, so a lookup mostly reads one cache line of it.
#include "script/variables.h"

#include <functional>
#include <utility>

namespace {

constexpr std::size_t kFirstSlots = 64;

}  // namespace

VariableTable::VariableTable() : slots_(kFirstSlots) {}

std::size_t VariableTable::Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

std::size_t VariableTable::SlotOf(std::string_view key, std::size_t hash) const {
  std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].entry != nullptr &&
         (slots_[i].hash != hash || slots_[i].entry->name.view() != key)) {
    i = (i + 1) & mask;
  }
  return i;
}

void VariableTable::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  std::swap(old, slots_);
  for (const Slot& slot : old) {
    if (slot.entry != nullptr) slots_[SlotOf(slot.entry->name.view(), slot.hash)] = slot;
  }
}

ScriptValue& VariableTable::Find(std::string_view name) {
  std::string_view key = Key(name);
  std::size_t hash = Hash(key);
  std::size_t i = SlotOf(key, hash);
  if (slots_[i].entry == nullptr) {
    if (2 * (entries_.size() + 1) > slots_.size()) {
      Grow();
      i = SlotOf(key, hash);
    }
    slots_[i] = {hash, &entries_.emplace_back(Variable{ScriptName(key), MakeNumber(0)})};
  }
  return slots_[i].entry->value;
}

bool VariableTable::Has(std::string_view name) const {
  std::string_view key = Key(name);
  return slots_[SlotOf(key, Hash(key))].entry != nullptr;
}
