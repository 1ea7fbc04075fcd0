// Operations on script values. Numbers are computed in extended precision
// and rounded to a double when stored; a text operand switches an operation
// to its text case, which for most operations is the empty text.
#include "script/value.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "script/numtext.h"
#include "script/real.h"

namespace {

constexpr std::int32_t kFixedWidth = 1;
constexpr std::int32_t kFixedDecimals = 2;

bool IsText(const ScriptValue& v) { return v.kind == kTextValue; }
bool EitherIsText(const ScriptValue& a, const ScriptValue& b) { return IsText(a) || IsText(b); }

// A number result computed in extended precision, stored as a double.
ScriptValue Stored(Real x) { return MakeNumber(RealToDouble(x)); }

// Clamps an already integral number to the int32 range; NaN gives 0.
std::int32_t Saturate(double integral) {
  if (std::isnan(integral)) return 0;
  if (integral <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (integral >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(integral);
}

// Numbers combined by op in extended precision; the text case is empty.
template <class Op>
ScriptValue Arithmetic(const ScriptValue& a, const ScriptValue& b, Op op) {
  if (EitherIsText(a, b)) return MakeText("");
  return Stored(op(ToReal(a.number), ToReal(b.number)));
}

// Numbers as int32 (ToInteger) combined by op; the text case is empty.
template <class Op>
ScriptValue Integral(const ScriptValue& a, const ScriptValue& b, Op op) {
  if (EitherIsText(a, b)) return MakeText("");
  return MakeNumber(op(ToInteger(a.number), ToInteger(b.number)));
}

// Numbers as truth values (ToInteger not 0) combined by op into 1 or 0; the
// text case is empty.
template <class Op>
ScriptValue Logical(const ScriptValue& a, const ScriptValue& b, Op op) {
  if (EitherIsText(a, b)) return MakeText("");
  return MakeNumber(op(ToInteger(a.number) != 0, ToInteger(b.number) != 0) ? 1 : 0);
}

// 1 when op holds: numbers by value, otherwise both texts byte by byte as
// unsigned values, the shorter of two texts that agree being the smaller.
template <class Op>
ScriptValue Comparison(const ScriptValue& a, const ScriptValue& b, Op op) {
  bool holds = EitherIsText(a, b) ? op(ToText(a).view(), ToText(b).view()) : op(a.number, b.number);
  return MakeNumber(holds ? 1 : 0);
}

// The text repeated count times, cut to the length of a text value; a count
// below 1 gives the empty text.
ScriptValue Repeat(const Str255& text, std::int64_t count) {
  ScriptValue result = MakeText("");
  for (std::int64_t i = 0; i < count && !text.empty() && result.text.size() < kScriptTextLength;
       ++i) {
    result.text.append(text.view());
  }
  return result;
}

}  // namespace

ScriptValue MakeNumber(double number) {
  ScriptValue v;
  v.number = number;
  return v;
}

ScriptValue MakeText(std::string_view text) {
  ScriptValue v;
  v.kind = kTextValue;
  v.text.assign(text);
  return v;
}

double ToNumber(const ScriptValue& value) {
  return IsText(value) ? ParseNumber(value.text.view()).value : value.number;
}

Str255 ToText(const ScriptValue& value) {
  return IsText(value) ? Str255(value.text)
                       : FormatNumber(value.number, kFixedWidth, kFixedDecimals);
}

std::int32_t ToInteger(double x) { return Saturate(std::nearbyint(x)); }

std::int32_t TruncInteger(double x) { return Saturate(std::trunc(x)); }

namespace {

// TruncInteger of an extended quotient: its integer part is taken before
// it is rounded to a double, which could carry it to the next integer.
std::int32_t TruncQuotient(Real q) { return Saturate(RealToDouble(RealTrunc(q))); }

}  // namespace

ScriptValue Add(const ScriptValue& a, const ScriptValue& b) {
  if (EitherIsText(a, b)) return MakeText((ToText(a) + ToText(b).view()).view());
  return Stored(ToReal(a.number) + ToReal(b.number));
}

ScriptValue Subtract(const ScriptValue& a, const ScriptValue& b) {
  return Arithmetic(a, b, std::minus<Real>());
}

// A number times a text repeats the text that many times; a text times a
// number repeats it one time fewer; two texts give the empty text.
ScriptValue Multiply(const ScriptValue& a, const ScriptValue& b) {
  if (IsText(a) && IsText(b)) return MakeText("");
  if (IsText(b)) return Repeat(ToText(b), ToInteger(a.number));
  if (IsText(a)) return Repeat(ToText(a), std::int64_t{ToInteger(b.number)} - 1);
  return Stored(ToReal(a.number) * ToReal(b.number));
}

ScriptValue Divide(const ScriptValue& a, const ScriptValue& b) {
  return Arithmetic(a, b, [](Real x, Real y) { return y == ToReal(0) ? ToReal(0) : x / y; });
}

// a - TruncInteger(a / b) * b, so the result has the sign of a; 0 when b is 0.
ScriptValue Remainder(const ScriptValue& a, const ScriptValue& b) {
  return Arithmetic(a, b, [](Real x, Real y) {
    return y == ToReal(0) ? ToReal(0) : x - RealFromInteger(TruncQuotient(x / y)) * y;
  });
}

ScriptValue BitAnd(const ScriptValue& a, const ScriptValue& b) {
  return Integral(a, b, std::bit_and<std::int32_t>());
}

ScriptValue BitOr(const ScriptValue& a, const ScriptValue& b) {
  return Integral(a, b, std::bit_or<std::int32_t>());
}

ScriptValue BitXor(const ScriptValue& a, const ScriptValue& b) {
  return Integral(a, b, std::bit_xor<std::int32_t>());
}

ScriptValue LogicalAnd(const ScriptValue& a, const ScriptValue& b) {
  return Logical(a, b, std::logical_and<bool>());
}

ScriptValue LogicalOr(const ScriptValue& a, const ScriptValue& b) {
  return Logical(a, b, std::logical_or<bool>());
}

ScriptValue LogicalXor(const ScriptValue& a, const ScriptValue& b) {
  return Logical(a, b, std::not_equal_to<bool>());
}

ScriptValue Equal(const ScriptValue& a, const ScriptValue& b) {
  return Comparison(a, b, std::equal_to<>());
}

ScriptValue NotEqual(const ScriptValue& a, const ScriptValue& b) {
  return Comparison(a, b, std::not_equal_to<>());
}

ScriptValue GreaterEqual(const ScriptValue& a, const ScriptValue& b) {
  return Comparison(a, b, std::greater_equal<>());
}

ScriptValue LessEqual(const ScriptValue& a, const ScriptValue& b) {
  return Comparison(a, b, std::less_equal<>());
}

ScriptValue Greater(const ScriptValue& a, const ScriptValue& b) {
  return Comparison(a, b, std::greater<>());
}

ScriptValue Less(const ScriptValue& a, const ScriptValue& b) {
  return Comparison(a, b, std::less<>());
}

ScriptValue Negate(const ScriptValue& v) {
  if (!IsText(v)) return MakeNumber(-v.number);
  std::string_view t = v.text.view();
  return MakeText(std::string(t.rbegin(), t.rend()));
}

ScriptValue BitNot(const ScriptValue& v) {
  return IsText(v) ? MakeText("") : MakeNumber(~ToInteger(v.number));
}

ScriptValue LogicalNot(const ScriptValue& v) {
  return IsText(v) ? MakeText("") : MakeNumber(ToInteger(v.number) == 0 ? 1 : 0);
}
