// The table of script variables: each name's value, kept in creation order
// and found through a hash index on the name as the language compares it.
#pragma once

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

#include "common/shortstring.h"
#include "script/value.h"

// Variable and function names keep at most this many bytes.
constexpr std::size_t kScriptNameLength = 64;
using ScriptName = ShortString<kScriptNameLength>;

class VariableTable {
 public:
  // An empty table.
  VariableTable();
  // The index refers into the entries, so a table is never copied.
  VariableTable(const VariableTable&) = delete;
  VariableTable& operator=(const VariableTable&) = delete;

  // The value of the variable with that name, appended with the number 0
  // if there is none. Names are compared on their first 64 bytes, the part
  // that is stored, so a longer name finds the variable it created. The
  // value stays at its place for the table's life.
  ScriptValue& Find(std::string_view name);
  // True when a variable with that name (compared as in Find) exists;
  // creates nothing.
  bool Has(std::string_view name) const;
  // The number of variables, and the name and value of the one created
  // index-th (from 0), for tools and tests that inspect the table.
  std::size_t Count() const { return entries_.size(); }
  std::string_view NameAt(std::size_t index) const { return entries_[index].name.view(); }
  const ScriptValue& ValueAt(std::size_t index) const { return entries_[index].value; }
  // Calls visit(name, value) for every variable, in creation order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Variable& v : entries_) visit(v.name.view(), v.value);
  }

 private:
  struct Variable {
    ScriptName name;
    ScriptValue value;
  };
  struct Slot {
    std::size_t hash = 0;
    Variable* entry = nullptr;  // null while the slot is free
  };

  // The part of a name that is stored and compared.
  static std::string_view Key(std::string_view name) { return name.substr(0, kScriptNameLength); }
  // The hash that picks the first slot to probe for key.
  static std::size_t Hash(std::string_view key);
  // The slot that holds key, or the free slot where key belongs.
  std::size_t SlotOf(std::string_view key, std::size_t hash) const;
  // Doubles the slots and places every entry again.
  void Grow();

  std::deque<Variable> entries_;  // in creation order; never removed or moved
  std::vector<Slot> slots_;       // open addressing; a power of two, at most half in use
};
