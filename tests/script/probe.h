// A routine for the script engine's tests that shows what reached its
// places: their texts and the number of arguments, joined by "|".
#pragma once

#include <cstdint>
#include <string>

#include "script/value.h"

inline void Probe(ScriptValue& result, ScriptValue& a, ScriptValue& b, ScriptValue& c,
                  std::int16_t n) {
  result = MakeText(
      (ToText(a) + "|" + ToText(b).view() + "|" + ToText(c).view() + "|" + std::to_string(n))
          .view());
}
