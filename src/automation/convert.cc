#include "qxcgl/convert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

#include "date_text.h"
#include "number_text.h"
#include "qxcgl/error.h"
#include "qxcgl/object.h"

namespace qxcgl {

using number_text::DecimalNumber;

namespace {

// A numeric value read from a variant. Integers, Currency, Decimal and
// numeric text stay exact; Single, Double and Date stay binary.
using Number = std::variant<int64_t, float, double, DecimalNumber>;

// Significant digits of CStr and of CDec for the binary types.
constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 15;

constexpr int kCurrencyScale = 4;
constexpr int kMaxDecimalScale = 18;
// &H / &O text wraps within Byte, Integer or Long when converted to one of
// them, and within Long for every other type.
constexpr int kLongBits = 32;
// A chain of default members longer than this is taken for a cycle.
constexpr int kMaxDefaultChain = 16;

// The number of a whole text; nullopt when it is not one. Raises 6 for &H / &O
// text too wide for radix_bits.
std::optional<Number> NumberOfText(std::string_view text, int radix_bits) {
  auto parsed = number_text::ParseNumberText(text);
  if (!parsed) return std::nullopt;
  if (!parsed->is_radix) return std::move(parsed->decimal);
  auto wrapped = number_text::WrapRadix(parsed->radix_value, radix_bits);
  if (!wrapped) Raise(err::kOverflow);
  return *wrapped;
}

Number ReadNumber(const Variant& v, int radix_bits = kLongBits) {
  switch (v.type()) {
    case VT::Empty:
      return int64_t{0};
    case VT::Boolean:
      return int64_t{v.AsBool() ? -1 : 0};
    case VT::Byte:
      return int64_t{v.AsByte()};
    case VT::Integer:
      return int64_t{v.AsInteger()};
    case VT::Long:
      return int64_t{v.AsLong()};
    case VT::Single:
      return v.AsSingle();
    case VT::Double:
      return v.AsDouble();
    case VT::Date:
      return v.AsDate().days;
    case VT::Currency:
      return number_text::FromScaled(v.AsCurrency().scaled, kCurrencyScale);
    case VT::Decimal:
      return number_text::FromScaled(v.AsDecimal().mantissa, v.AsDecimal().scale);
    case VT::String:
      if (auto n = NumberOfText(v.AsString(), radix_bits)) return std::move(*n);
      Raise(err::kTypeMismatch);
    case VT::Object:
      return ReadNumber(ValueOf(v), radix_bits);
    case VT::Null:
      Raise(err::kInvalidNull);
    default:
      Raise(err::kTypeMismatch);
  }
}

bool IsBinary(const Number& n) { return std::holds_alternative<float>(n) || std::holds_alternative<double>(n); }

double ToDoubleValue(const Number& n) {
  if (const auto* i = std::get_if<int64_t>(&n)) return static_cast<double>(*i);
  if (const auto* f = std::get_if<float>(&n)) return *f;
  if (const auto* d = std::get_if<double>(&n)) return *d;
  auto d = number_text::ToDouble(std::get<DecimalNumber>(n));
  if (!d) Raise(err::kOverflow);
  return *d;
}

float ToSingleValue(const Number& n) {
  if (const auto* x = std::get_if<DecimalNumber>(&n)) {
    auto f = number_text::ToFloat(*x);
    if (!f) Raise(err::kOverflow);
    return *f;
  }
  // Halfway between the largest float and 2^128: from here on rounding overflows.
  constexpr double kFloatLimit = 0x1.ffffffp127;
  const double d = ToDoubleValue(n);
  if (std::isfinite(d) && std::fabs(d) >= kFloatLimit) Raise(err::kOverflow);
  return static_cast<float>(d);
}

double RoundHalfEven(double d) {
  double r = std::floor(d);
  const double rest = d - r;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  return r;
}

template <class T>
T ToInteger(const Number& n) {
  constexpr int64_t kLo = std::numeric_limits<T>::min();
  constexpr int64_t kHi = std::numeric_limits<T>::max();
  if (IsBinary(n)) {
    // The range check comes first, on the unrounded value: half a unit
    // beyond either end is still out of range.
    const double d = ToDoubleValue(n);
    if (!(d >= static_cast<double>(kLo) - 0.5 && d < static_cast<double>(kHi) + 0.5)) Raise(err::kOverflow);
    return static_cast<T>(RoundHalfEven(d));
  }
  int64_t value = 0;
  if (const auto* i = std::get_if<int64_t>(&n)) {
    value = *i;
  } else {
    auto rounded = number_text::ToScaled(std::get<DecimalNumber>(n), 0);
    if (!rounded) Raise(err::kOverflow);
    value = *rounded;
  }
  if (value < kLo || value > kHi) Raise(err::kOverflow);
  return static_cast<T>(value);
}

// The exact decimal value of n. A binary value stands for its shortest
// decimal form, or (significant) its value to 7 (Single) or 15 (Double)
// significant digits.
DecimalNumber ToExact(const Number& n, bool significant) {
  if (const auto* x = std::get_if<DecimalNumber>(&n)) return *x;
  if (const auto* i = std::get_if<int64_t>(&n)) return number_text::FromScaled(*i, 0);
  if (const auto* f = std::get_if<float>(&n)) {
    if (!std::isfinite(*f)) Raise(err::kOverflow);
    return significant ? number_text::SignificantDigits(*f, kSingleDigits) : number_text::ShortestDigits(*f);
  }
  const double d = std::get<double>(n);
  if (!std::isfinite(d)) Raise(err::kOverflow);
  return significant ? number_text::SignificantDigits(d, kDoubleDigits) : number_text::ShortestDigits(d);
}

Currency ToCurrency(const Number& n) {
  auto scaled = number_text::ToScaled(ToExact(n, false), kCurrencyScale);
  if (!scaled) Raise(err::kOverflow);
  return Currency{*scaled};
}

// The finest scale (at most 18) whose mantissa fits, without trailing zeros.
Decimal ToDecimal(const Number& n) {
  const DecimalNumber x = ToExact(n, true);
  int scale = static_cast<int>(std::clamp<int64_t>(-x.exponent, 0, kMaxDecimalScale));
  for (;; --scale) {
    if (auto mantissa = number_text::ToScaled(x, scale)) {
      int64_t m = *mantissa;
      while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
      }
      return Decimal{m, static_cast<uint8_t>(scale)};
    }
    if (scale == 0) Raise(err::kOverflow);
  }
}

bool ToBoolean(const Number& n) {
  if (const auto* x = std::get_if<DecimalNumber>(&n)) return !x->IsZero();
  return ToDoubleValue(n) != 0;
}

Date ToDate(const Number& n) {
  const double days = ToDoubleValue(n);
  if (!date_text::InRange(days)) Raise(err::kOverflow);
  return Date{days};
}

// v itself, or the value of the object it holds (kept in storage).
const Variant& Resolve(const Variant& v, Variant& storage) {
  if (!v.IsObject()) return v;
  storage = ValueOf(v);
  return storage;
}

int CompareNumbers(const Number& x, const Number& y) {
  if (!IsBinary(x) && !IsBinary(y)) return number_text::CompareExact(ToExact(x, false), ToExact(y, false));
  const double a = ToDoubleValue(x);
  const double b = ToDoubleValue(y);
  return a < b ? -1 : a > b ? 1 : 0;
}

// Binary order of the UTF-16 code units the text stands for: the order of its
// bytes, except that characters beyond U+FFFF (surrogate pairs, D800..DFFF)
// come before U+E000..U+FFFF.
int CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  const auto x = static_cast<uint8_t>(a[i]);
  const auto y = static_cast<uint8_t>(b[i]);
  auto surrogate_lead = [](uint8_t c) { return c >= 0xF0; };
  auto high_bmp_lead = [](uint8_t c) { return c == 0xEE || c == 0xEF; };
  if (surrogate_lead(x) && high_bmp_lead(y)) return -1;
  if (high_bmp_lead(x) && surrogate_lead(y)) return 1;
  return x < y ? -1 : 1;
}

// A number (not Empty) against a text: as numbers when the text reads as
// one, as dates when the number is a Date and the text reads as a date;
// otherwise the number comes first.
int CompareNumberWithText(const Variant& number, const std::string& text) {
  if (number.type() == VT::Date) {
    if (auto date = date_text::ParseDate(text)) return CompareNumbers(number.AsDate().days, date->days);
  }
  auto n = NumberOfText(text, kLongBits);
  return n ? CompareNumbers(ReadNumber(number), *n) : -1;
}

// REQUIRES: neither a nor b holds an object.
int CompareValues(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) Raise(err::kInvalidNull);
  for (const Variant* v : {&a, &b}) {
    if (v->type() == VT::Error || v->type() == VT::ByteArray) Raise(err::kTypeMismatch);
  }
  if (a.IsString() && b.IsString()) return CompareText(a.AsString(), b.AsString());
  if (a.IsString() || b.IsString()) {
    const Variant& other = a.IsString() ? b : a;
    const std::string& text = a.IsString() ? a.AsString() : b.AsString();
    const int c = other.IsEmpty() ? (text.empty() ? 0 : -1) : CompareNumberWithText(other, text);
    return a.IsString() ? -c : c;
  }
  return CompareNumbers(ReadNumber(a), ReadNumber(b));
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

Variant ValueOf(const Variant& v) {
  Variant value = v;
  for (int depth = 0; value.IsObject(); ++depth) {
    if (value.IsNothing()) Raise(err::kObjectNotSet);
    if (depth == kMaxDefaultChain) Raise(err::kTypeMismatch);
    const ObjectPtr object = value.AsObject();
    value = object->InvokeId(kDispIdDefault, CallKind::Get, {});
  }
  return value;
}

bool CBool(const Variant& v) {
  if (v.IsObject()) return CBool(ValueOf(v));
  if (v.IsString()) {
    if (EqualsNoCase(v.AsString(), "True")) return true;
    if (EqualsNoCase(v.AsString(), "False")) return false;
  }
  return ToBoolean(ReadNumber(v));
}

uint8_t CByte(const Variant& v) { return ToInteger<uint8_t>(ReadNumber(v, 8)); }
int16_t CInt(const Variant& v) { return ToInteger<int16_t>(ReadNumber(v, 16)); }
int32_t CLng(const Variant& v) { return ToInteger<int32_t>(ReadNumber(v, 32)); }
float CSng(const Variant& v) { return ToSingleValue(ReadNumber(v)); }
double CDbl(const Variant& v) { return ToDoubleValue(ReadNumber(v)); }

Currency CCur(const Variant& v) { return v.type() == VT::Currency ? v.AsCurrency() : ToCurrency(ReadNumber(v)); }

Decimal CDec(const Variant& v) { return v.type() == VT::Decimal ? v.AsDecimal() : ToDecimal(ReadNumber(v)); }

Date CDate(const Variant& v) {
  if (v.IsObject()) return CDate(ValueOf(v));
  if (v.type() == VT::Date) return v.AsDate();
  if (v.IsString()) {
    auto date = date_text::ParseDate(v.AsString());
    if (!date) Raise(err::kTypeMismatch);
    return *date;
  }
  return ToDate(ReadNumber(v));
}

std::string CStr(const Variant& v) {
  switch (v.type()) {
    case VT::Empty:
      return {};
    case VT::String:
      return v.AsString();
    case VT::Boolean:
      return v.AsBool() ? "True" : "False";
    case VT::Byte:
      return std::to_string(v.AsByte());
    case VT::Integer:
      return std::to_string(v.AsInteger());
    case VT::Long:
      return std::to_string(v.AsLong());
    case VT::Single:
      return FormatNumber(v.AsSingle(), kSingleDigits);
    case VT::Double:
      return FormatNumber(v.AsDouble(), kDoubleDigits);
    case VT::Currency:
    case VT::Decimal:
      return number_text::FixedText(std::get<DecimalNumber>(ReadNumber(v)));
    case VT::Date:
      return FormatDate(v.AsDate());
    case VT::ByteArray:
      return std::string(v.AsBytes().begin(), v.AsBytes().end());
    case VT::Object:
      return CStr(ValueOf(v));
    case VT::Null:
      Raise(err::kInvalidNull);
    default:
      Raise(err::kTypeMismatch);
  }
}

Variant ChangeType(const Variant& v, VT t) {
  if (t == VT::Variant || v.type() == t) return v;
  if (v.type() == VT::Long) {
    // The usual conversions of a whole number, without the general reading
    // of a number: every typed column of every listed row stored as an
    // integer comes this way.
    const int32_t whole = v.AsLong();
    switch (t) {
      case VT::Boolean:
        return Variant(whole != 0);
      case VT::Integer:
        if (whole >= INT16_MIN && whole <= INT16_MAX) return Variant(static_cast<int16_t>(whole));
        break;
      case VT::Double:
        return Variant(static_cast<double>(whole));
      default:
        break;
    }
  }
  switch (t) {
    case VT::Boolean:
      return CBool(v);
    case VT::Byte:
      return CByte(v);
    case VT::Integer:
      return CInt(v);
    case VT::Long:
      return CLng(v);
    case VT::Single:
      return CSng(v);
    case VT::Double:
      return CDbl(v);
    case VT::Currency:
      return CCur(v);
    case VT::Decimal:
      return CDec(v);
    case VT::Date:
      return CDate(v);
    case VT::String:
      return CStr(v);
    case VT::ByteArray: {
      // Only text (or Empty) becomes bytes: its UTF-8 encoding.
      if (!v.IsEmptyOrNull() && !v.IsString() && !v.IsObject()) Raise(err::kTypeMismatch);
      const std::string text = CStr(v);
      return std::vector<uint8_t>(text.begin(), text.end());
    }
    default:
      // Empty, Null, Error and Object: only a value of that subtype itself.
      Raise(err::kTypeMismatch);
  }
}

int Compare(const Variant& a, const Variant& b) {
  Variant a_value, b_value;
  return CompareValues(Resolve(a, a_value), Resolve(b, b_value));
}

bool Equals(const Variant& a, const Variant& b) {
  Variant a_value, b_value;
  const Variant& x = Resolve(a, a_value);
  const Variant& y = Resolve(b, b_value);
  if (x.IsNull() || y.IsNull()) return false;
  return CompareValues(x, y) == 0;
}

size_t CharLength(std::string_view utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

std::string ToUpper(std::string_view utf8) {
  std::string out(utf8);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

std::string ToLower(std::string_view utf8) {
  std::string out(utf8);
  std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
  return out;
}

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace qxcgl
