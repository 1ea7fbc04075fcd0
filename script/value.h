// Values of the script language and the operations on them: numbers and
// short texts, conversions between them, and the operator semantics that
// the parser applies as it recognises each rule.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/shortstring.h"

// A text value holds at most this many bytes; longer texts are cut.
constexpr std::size_t kScriptTextLength = 128;
using ScriptText = ShortString<kScriptTextLength>;

// The two kinds of value.
enum ScriptValueKind : std::int32_t {
  kNumberValue = 0,
  kTextValue = 1,
};

// A value of the language: a number (IEEE double) or a text of at most 128
// bytes. Copied whole; nothing is shared between two values.
struct ScriptValue {
  std::int32_t kind = kNumberValue;  // a ScriptValueKind
  double number = 0;                 // meaningful when kind is kNumberValue
  ScriptText text;                   // meaningful when kind is kTextValue
};

// A callable function: fills result (kind and the matching field) from the
// three argument places, of which the call wrote argCount (0 to 3); the
// others refer to LastResult. It must not start another evaluation.
using ScriptRoutine = void (*)(ScriptValue& result, ScriptValue& firstArg, ScriptValue& secondArg,
                               ScriptValue& thirdArg, std::int16_t argCount);

// Copies the kind and the field that it makes meaningful, which is all that
// a copy of a value needs (much less than the whole text buffer for a
// number). Inline: the evaluator copies a value at nearly every step.
inline void CopyValue(ScriptValue& to, const ScriptValue& from) {
  to.kind = from.kind;
  if (from.kind == kTextValue) {
    to.text = from.text;
  } else {
    to.number = from.number;
  }
}
// A number value.
ScriptValue MakeNumber(double number);
// A text value holding the first 128 bytes of text.
ScriptValue MakeText(std::string_view text);

// A number as itself; a text as ParseNumber reads it, 0 when it is not one.
double ToNumber(const ScriptValue& value);
// A text as itself; a number as FormatNumber(number, 1, 2).
Str255 ToText(const ScriptValue& value);
// Rounds to the nearest int32, halves to even. Out-of-range numbers and
// infinities saturate at the int32 limits; NaN gives 0.
std::int32_t ToInteger(double x);
// Drops the fraction (towards zero), saturating like ToInteger.
std::int32_t TruncInteger(double x);

// Binary operations, left operand first. A text operand makes the text case
// of each (see value.cpp); comparisons always give the number 1 or 0.
ScriptValue Add(const ScriptValue& a, const ScriptValue& b);
ScriptValue Subtract(const ScriptValue& a, const ScriptValue& b);
ScriptValue Multiply(const ScriptValue& a, const ScriptValue& b);
ScriptValue Divide(const ScriptValue& a, const ScriptValue& b);
ScriptValue Remainder(const ScriptValue& a, const ScriptValue& b);
ScriptValue BitAnd(const ScriptValue& a, const ScriptValue& b);
ScriptValue BitOr(const ScriptValue& a, const ScriptValue& b);
ScriptValue BitXor(const ScriptValue& a, const ScriptValue& b);
ScriptValue LogicalAnd(const ScriptValue& a, const ScriptValue& b);
ScriptValue LogicalOr(const ScriptValue& a, const ScriptValue& b);
ScriptValue LogicalXor(const ScriptValue& a, const ScriptValue& b);
ScriptValue Equal(const ScriptValue& a, const ScriptValue& b);
ScriptValue NotEqual(const ScriptValue& a, const ScriptValue& b);
ScriptValue GreaterEqual(const ScriptValue& a, const ScriptValue& b);
ScriptValue LessEqual(const ScriptValue& a, const ScriptValue& b);
ScriptValue Greater(const ScriptValue& a, const ScriptValue& b);
ScriptValue Less(const ScriptValue& a, const ScriptValue& b);

// Prefix operations: "-" (a text is reversed), "~" and "!" (a text gives
// the empty text).
ScriptValue Negate(const ScriptValue& v);
ScriptValue BitNot(const ScriptValue& v);
ScriptValue LogicalNot(const ScriptValue& v);
