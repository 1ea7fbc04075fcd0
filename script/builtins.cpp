// The built-in functions. Each reads the argument places it uses, filled or
// not (an unfilled place refers to LastResult), and changes none of them.
#include "script/builtins.h"

#include <algorithm>
#include <cmath>

#include "script/engine.h"
#include "script/extended.h"
#include "script/numtext.h"
#include "script/real.h"

namespace {

constexpr std::int32_t kWholeWidth = 1;

// A number result computed in extended precision, stored as a double.
void SetNumber(ScriptValue& result, Real x) { result = MakeNumber(RealToDouble(x)); }

Real First(const ScriptValue& arg) { return ToReal(ToNumber(arg)); }

// e raised to the first argument. The portable exp on every processor, so
// that its rare differences from a library's exp are the same everywhere.
void Exp(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  result = MakeNumber(ExtendedExp(ToNumber(a)));
}

// The first argument multiplied by itself.
void Sqr(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  SetNumber(result, First(a) * First(a));
}

// The square root; a negative argument gives 0, as a division by zero does.
void Sqrt(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  Real x = First(a);
  SetNumber(result, x < ToReal(0) ? ToReal(0) : RealSqrt(x));
}

// The nearest whole number, halves to even.
void Round(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  result = MakeNumber(ToInteger(ToNumber(a)));
}

// The whole number towards zero.
void Trunc(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  result = MakeNumber(TruncInteger(ToNumber(a)));
}

// The part after the point, with the sign of the argument.
void Frac(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  Real x = First(a);
  SetNumber(result, x - RealTrunc(x));
}

// Three arguments: width and decimals (negative decimals: exponent
// notation); two: width, exponent notation; fewer: the 23-byte exponent form.
void ToStr(ScriptValue& result, ScriptValue& a, ScriptValue& b, ScriptValue& c,
           std::int16_t argCount) {
  double x = ToNumber(a);
  if (argCount >= 3) {
    result = MakeText(FormatNumber(x, ToInteger(ToNumber(b)), ToInteger(ToNumber(c))).view());
  } else if (argCount == 2) {
    result = MakeText(FormatNumber(x, ToInteger(ToNumber(b)), -1).view());
  } else {
    result = MakeText(FormatNumber(x, kDefaultWidth, -1).view());
  }
}

// The number rounded to a whole number, halves away from zero, no point.
void ToIntStr(ScriptValue& result, ScriptValue& a, ScriptValue&, ScriptValue&, std::int16_t) {
  result = MakeText(FormatNumber(ToNumber(a), kWholeWidth, 0).view());
}

// count bytes of the text from position start (the first byte is 1); a
// start below 1 counts as 1 and a negative count as 0.
void Copy(ScriptValue& result, ScriptValue& a, ScriptValue& b, ScriptValue& c, std::int16_t) {
  Str255 s = ToText(a);
  std::size_t start = static_cast<std::size_t>(std::max(ToInteger(ToNumber(b)), 1)) - 1;
  std::size_t count = static_cast<std::size_t>(std::max(ToInteger(ToNumber(c)), 0));
  result = MakeText(start < s.size() ? s.view().substr(start, count) : std::string_view(""));
}

}  // namespace

void RegisterBuiltins(ScriptEngine& engine) {
  engine.RegisterFunction("Exp", Exp);
  engine.RegisterFunction("Sqr", Sqr);
  engine.RegisterFunction("Sqrt", Sqrt);
  engine.RegisterFunction("Round", Round);
  engine.RegisterFunction("Trunc", Trunc);
  engine.RegisterFunction("Frac", Frac);
  engine.RegisterFunction("ToStr", ToStr);
  engine.RegisterFunction("ToIntStr", ToIntStr);
  engine.RegisterFunction("Copy", Copy);
}
