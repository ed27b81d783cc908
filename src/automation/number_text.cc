/*
 * Reads and writes numbers through DecimalNumber, an exact sign, digit string and power of ten.
 * Cursor walks the text for the readers: ReadDecimal and ReadExponent build a DecimalNumber, and
 * ReadRadixDigits reads &H/&O integers. ParseNumberText requires the whole text to match, while
 * Val reads as far as it can. The converters round a DecimalNumber to int64, double or float,
 * using the standard library's decimal-binary routines for the binary types. The writers take a
 * double through the scientific form of to_chars to fixed or E notation, and each function here
 * that builds a DecimalNumber canonicalizes it before returning.
 */
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "qxcgl/convert.h"

namespace qxcgl {
namespace number_text {
namespace {

// Exponents beyond this overflow or underflow every type anyway.
constexpr int64_t kExponentCap = 100000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c, int radix) {
  int d = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
  // Letters count only below the radix, so 'a' and '9' are both rejected in octal; -1 marks a
  // non-digit.
  return d < radix ? d : -1;
}

// Walks a text. With blanks_inside, blanks are passed over wherever they
// stand (the way Val reads); otherwise only where the reader skips them.
class Cursor {
 public:
  Cursor(std::string_view text, bool blanks_inside) : text_(text), blanks_inside_(blanks_inside) {}

  // The current character, '\0' at the end.
  char Peek() {
    // Blanks are skipped before looking, so a Val cursor never returns a blank.
    if (blanks_inside_) SkipBlanks();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void Next() { ++pos_; }
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }
  bool AtEnd() const { return pos_ == text_.size(); }
  size_t pos() const { return pos_; }
  void set_pos(size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  bool blanks_inside_;
  size_t pos_ = 0;
};

void Canonicalize(DecimalNumber& x) {
  // Leading zeros are dropped and trailing zeros moved into the exponent: digits "01200" with
  // exponent -1 become "12" with exponent 1, still 120. All zeros become the canonical zero, which
  // also clears negative.
  x.digits.erase(0, std::min(x.digits.find_first_not_of('0'), x.digits.size()));
  size_t end = x.digits.find_last_not_of('0');
  size_t trailing = end == std::string::npos ? x.digits.size() : x.digits.size() - end - 1;
  x.digits.resize(x.digits.size() - trailing);
  x.exponent += static_cast<int64_t>(trailing);
  if (x.digits.empty()) x = DecimalNumber{};
}

// After the "&": H or O and at least one digit of that radix.
std::optional<uint64_t> ReadRadixDigits(Cursor& c) {
  char kind = c.Peek();
  int radix = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
  if (radix == 0) return std::nullopt;
  c.Next();
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  uint64_t value = 0;
  bool any = false;
  for (int d; (d = DigitValue(c.Peek(), radix)) >= 0; c.Next()) {
    any = true;
    // Saturates at the 64-bit maximum instead of wrapping; the test makes sure value × radix + d
    // is computed only when it cannot exceed that maximum.
    value = value > (kMax - d) / radix ? kMax : value * radix + d;
  }
  if (!any) return std::nullopt;
  return value;
}

// E or D, a sign and digits; 0 (and nothing read) when no digit follows.
int64_t ReadExponent(Cursor& c) {
  size_t start = c.pos();
  char mark = c.Peek();
  // An E or D without digits after it, as in "1e" or "1e+", is not an exponent: the cursor is
  // rewound so the letter is left unread.
  if (mark != 'e' && mark != 'E' && mark != 'd' && mark != 'D') return 0;
  c.Next();
  bool negative = false;
  if (c.Peek() == '+' || c.Peek() == '-') {
    negative = c.Peek() == '-';
    c.Next();
  }
  if (!IsDigit(c.Peek())) {
    c.set_pos(start);
    return 0;
  }
  int64_t e = 0;
  // Capped while reading, so a long exponent text cannot overflow int64.
  for (; IsDigit(c.Peek()); c.Next()) e = std::min(kExponentCap, e * 10 + (c.Peek() - '0'));
  return negative ? -e : e;
}

// [sign] digits [. digits] [exponent]; nullopt when no mantissa digit stands.
std::optional<DecimalNumber> ReadDecimal(Cursor& c) {
  DecimalNumber x;
  if (c.Peek() == '+' || c.Peek() == '-') {
    x.negative = c.Peek() == '-';
    c.Next();
  }
  bool any = false;
  bool point = false;
  int64_t fraction_digits = 0;
  for (;; c.Next()) {
    char ch = c.Peek();
    if (IsDigit(ch)) {
      x.digits += ch;
      any = true;
      // Digits after the point lower the exponent: "1.5e3" reads digits 15 with one fraction
      // digit, giving exponent 3 − 1 = 2, that is 1500.
      fraction_digits += point;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A lone sign or point, as in "-" or ".", has no mantissa digit and fails.
  if (!any) return std::nullopt;
  x.exponent = ReadExponent(c) - fraction_digits;
  Canonicalize(x);
  return x;
}

// Reads the digits of to_chars' scientific form, "-d.ddde+xx".
DecimalNumber FromScientific(const char* begin, const char* end) {
  DecimalNumber x;
  const char* p = begin;
  if (*p == '-') {
    x.negative = true;
    ++p;
  }
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') x.digits += *p;
  }
  ++p;  // 'e'
  bool negative_exponent = *p == '-';
  int64_t e = 0;
  // p + 1 skips the exponent's sign, since from_chars does not accept a leading '+'.
  std::from_chars(p + 1, end, e);
  // The written exponent belongs to the first digit, so it is lowered by the count of digits after
  // it: "1.234e+05" gives digits 1234 and exponent 5 − 4 + 1 = 2.
  x.exponent = (negative_exponent ? -e : e) - static_cast<int64_t>(x.digits.size()) + 1;
  Canonicalize(x);
  return x;
}

template <class F>
DecimalNumber Shortest(F x) {
  char buf[64];
  // Without a precision, scientific to_chars yields the shortest digits that read back to the same
  // value.
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  return FromScientific(buf, r.ptr);
}

template <class F>
std::optional<F> ToBinary(const DecimalNumber& x) {
  if (x.IsZero()) return F(0);
  // Rebuilds a decimal text so that from_chars performs the rounding; the sign is applied
  // afterwards.
  std::string text = x.digits + 'e' + std::to_string(x.exponent);
  F value{};
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range either way: too large, or so small it reads as zero.
    if (x.exponent + static_cast<int64_t>(x.digits.size()) > 0) return std::nullopt;
    value = 0;
  }
  return x.negative ? -value : value;
}

std::string ExponentText(const DecimalNumber& x) {
  std::string out = x.negative ? "-" : "";
  // x must be non-zero, since digits[0] is read; FormatNumber calls this only after its zero
  // check.
  out += x.digits[0];
  if (x.digits.size() > 1) {
    out += '.';
    out.append(x.digits, 1);
  }
  // e is the power of the leading digit: digits 12345 with exponent -2 give e 2 and "1.2345E+02",
  // and at least two exponent digits are written.
  int64_t e = x.exponent + static_cast<int64_t>(x.digits.size()) - 1;
  out += e < 0 ? "E-" : "E+";
  std::string e_digits = std::to_string(e < 0 ? -e : e);
  if (e_digits.size() < 2) out += '0';
  return out + e_digits;
}

}  // namespace

std::optional<NumberText> ParseNumberText(std::string_view text) {
  Cursor c(text, false);
  c.SkipBlanks();
  NumberText n;
  // '&' commits to the radix form, which takes no sign.
  if (c.Peek() == '&') {
    c.Next();
    auto value = ReadRadixDigits(c);
    if (!value) return std::nullopt;
    n.is_radix = true;
    n.radix_value = *value;
  } else {
    auto decimal = ReadDecimal(c);
    if (!decimal) return std::nullopt;
    n.decimal = std::move(*decimal);
  }
  c.SkipBlanks();
  // Anything left after the number and its trailing blanks makes the whole text invalid.
  if (!c.AtEnd()) return std::nullopt;
  return n;
}

std::optional<int64_t> WrapRadix(uint64_t value, int bits) {
  // With bits 16, &H10000 has a bit above 16 and gives nullopt, while &HFFFF is 65535 with the
  // sign bit set, so 65535 − 65536 gives −1.
  if ((value >> bits) != 0) return std::nullopt;
  const uint64_t sign_bit = uint64_t{1} << (bits - 1);
  // With bits 8 the value is returned unsigned, in 0..255.
  if (bits == 8 || (value & sign_bit) == 0) return static_cast<int64_t>(value);
  return static_cast<int64_t>(value) - static_cast<int64_t>(sign_bit << 1);
}

// Builds mantissa × 10^−scale: FromScaled(12345, 2) is 123.45.
DecimalNumber FromScaled(int64_t mantissa, int scale) {
  DecimalNumber x;
  x.negative = mantissa < 0;
  // Negating as unsigned also covers INT64_MIN, whose magnitude does not fit in int64.
  uint64_t magnitude = x.negative ? 0 - static_cast<uint64_t>(mantissa) : static_cast<uint64_t>(mantissa);
  x.digits = std::to_string(magnitude);
  x.exponent = -scale;
  Canonicalize(x);
  return x;
}

DecimalNumber ShortestDigits(double x) { return Shortest(x); }
DecimalNumber ShortestDigits(float x) { return Shortest(x); }

DecimalNumber SignificantDigits(double x, int digits) {
  char buf[64];
  // A precision of digits − 1 after the point gives digits significant digits in total.
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits - 1);
  return FromScientific(buf, r.ptr);
}

std::optional<int64_t> ToScaled(const DecimalNumber& x, int scale) {
  if (x.IsZero()) return 0;
  const std::string& d = x.digits;
  const int64_t n = static_cast<int64_t>(d.size());
  // Example: 2.5 is digits 25 with exponent -1, so at scale 0 int_len is 1 and the loop below
  // gives magnitude 2.
  const int64_t int_len = n + x.exponent + scale;  // digits before the point
  // More than 19 integer digits means at least 10^19, which is beyond int64; 19 or fewer fit in
  // the uint64 accumulator.
  if (int_len > 19) return std::nullopt;
  uint64_t magnitude = 0;
  // Positions past the stored digits are the zeros implied by a positive exponent.
  for (int64_t i = 0; i < int_len; ++i) magnitude = magnitude * 10 + (i < n ? d[i] - '0' : 0);
  if (int_len >= 0 && int_len < n) {
    // Canonical digits end in a non-zero digit, so any digit after the first
    // dropped one puts the value beyond the halfway point.
    char first = d[int_len];
    bool past_half = int_len + 1 < n;
    // Half to even: 2.5 stays 2 and 3.5 becomes 4, while 2.51 goes to 3 because a digit follows
    // the 5. With int_len 0 the first digit alone decides, so 0.6 at scale 0 gives 1; a negative
    // int_len means a value under a tenth of a unit, which gives 0.
    if (first > '5' || (first == '5' && (past_half || magnitude % 2 == 1))) ++magnitude;
  }
  const uint64_t limit = uint64_t{1} << 63;
  // The negative range reaches one further, so 2^63 is accepted only as −2^63.
  if (magnitude > limit - (x.negative ? 0 : 1)) return std::nullopt;
  return x.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::optional<double> ToDouble(const DecimalNumber& x) { return ToBinary<double>(x); }
std::optional<float> ToFloat(const DecimalNumber& x) { return ToBinary<float>(x); }

int CompareExact(const DecimalNumber& x, const DecimalNumber& y) {
  // Zero is never negative, so differing signs decide on their own, including −1 against 0.
  if (x.negative != y.negative) return x.negative ? -1 : 1;
  int magnitude = 0;
  if (x.IsZero() || y.IsZero()) {
    magnitude = static_cast<int>(!x.IsZero()) - static_cast<int>(!y.IsZero());
  } else {
    // Position of the leading digit, then the digits aligned on it.
    int64_t lead_x = x.exponent + static_cast<int64_t>(x.digits.size());
    int64_t lead_y = y.exponent + static_cast<int64_t>(y.digits.size());
    // With equal leading positions, comparing canonical digit strings is exact: "12" against "123"
    // compares less, just as 0.12 is less than 0.123.
    int c = lead_x != lead_y ? (lead_x < lead_y ? -1 : 1) : x.digits.compare(y.digits);
    magnitude = (c > 0) - (c < 0);
  }
  // For two negatives, the larger magnitude is the smaller number.
  return x.negative ? -magnitude : magnitude;
}

std::string FixedText(const DecimalNumber& x) {
  if (x.IsZero()) return "0";
  std::string out = x.negative ? "-" : "";
  // Counts the digits before the point. The three branches cover 1200 (digits 12, exponent 2),
  // 123.45, and 0.001, where int_len -2 supplies the two zeros after "0.".
  const int64_t int_len = static_cast<int64_t>(x.digits.size()) + x.exponent;
  if (x.exponent >= 0) {
    out += x.digits;
    out.append(static_cast<size_t>(x.exponent), '0');
  } else if (int_len > 0) {
    out.append(x.digits, 0, static_cast<size_t>(int_len));
    out += '.';
    out.append(x.digits, static_cast<size_t>(int_len));
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-int_len), '0');
    out += x.digits;
  }
  return out;
}

}  // namespace number_text

std::string FormatNumber(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  digits = std::clamp(digits, 1, 17);
  number_text::DecimalNumber x = number_text::SignificantDigits(value, digits);
  if (x.IsZero()) return "0";
  // Fixed notation while it needs no more digit places than `digits`.
  const int64_t lead = x.exponent + static_cast<int64_t>(x.digits.size()) - 1;
  // For |x| ≥ 1 the integer digits must fit in digits places; otherwise the count of decimal
  // places must. With 15 digits, 1e20 gives "1E+20", 0.001 gives "0.001" and 1.5e-20 gives
  // "1.5E-20".
  const bool fixed = lead >= 0 ? lead + 1 <= digits : -x.exponent <= digits;
  return fixed ? number_text::FixedText(x) : number_text::ExponentText(x);
}

// Reads as much as forms a number and ignores the rest, skipping blanks anywhere: "1 2 3" reads
// 123, "12abc" reads 12, and text with no number reads 0.
double Val(std::string_view text) {
  number_text::Cursor c(text, true);
  if (c.Peek() == '&') {
    c.Next();
    auto value = number_text::ReadRadixDigits(c);
    if (!value) return 0;
    // Like a literal: four hex digits make an Integer unless "&" asks for a Long.
    bool long_suffix = c.Peek() == '&';
    if (!long_suffix) {
      // &HFFFF reads −1 as a 16-bit value, but with a trailing & it reads 65535. &H10000, too wide
      // for 16 bits, reads 65536, and values wider than 32 bits keep their unsigned value.
      if (auto v = number_text::WrapRadix(*value, 16)) return static_cast<double>(*v);
    }
    if (auto v = number_text::WrapRadix(*value, 32)) return static_cast<double>(*v);
    return static_cast<double>(*value);
  }
  auto x = number_text::ReadDecimal(c);
  if (!x) return 0;
  auto d = number_text::ToDouble(*x);
  // A value too large for a double reads as infinity with its sign.
  if (!d) return x->negative ? -HUGE_VAL : HUGE_VAL;
  return *d;
}

}  // namespace qxcgl
