// The variable table: a deque keeps every entry where it was created, so
// both the index's keys (views of the stored names) and the references
// handed out stay valid while the table grows.
#include "script/variables.h"

ScriptValue& VariableTable::Find(std::string_view name) {
  std::string_view key = Key(name);
  auto found = index_.find(key);
  if (found != index_.end()) return *found->second;
  Variable& added = entries_.emplace_back(Variable{ScriptName(key), MakeNumber(0)});
  index_.emplace(added.name.view(), &added.value);
  return added.value;
}

bool VariableTable::Has(std::string_view name) const { return index_.contains(Key(name)); }
