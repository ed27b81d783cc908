// Numbers as text: reading them the way conversions and Val do, rounding their
// exact decimal value, and writing them in the CStr forms.
#ifndef QXCGL_SRC_AUTOMATION_NUMBER_TEXT_H_
#define QXCGL_SRC_AUTOMATION_NUMBER_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qxcgl::number_text {

// The exact value ±digits × 10^exponent. Canonical: digits has neither leading
// nor trailing zeros; zero is an empty digits and is never negative.
struct DecimalNumber {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;

  bool IsZero() const { return digits.empty(); }
};

// A whole text that reads as a number: a decimal one, or an &H / &O integer
// whose unsigned value (saturated at 64 bits) is in radix_value.
struct NumberText {
  bool is_radix = false;
  uint64_t radix_value = 0;
  DecimalNumber decimal;
};

// The whole text as a number: blanks around it, a sign, digits with at most
// one ".", an exponent (E or D); or &H / &O digits. Nothing else.
std::optional<NumberText> ParseNumberText(std::string_view text);

// The radix value as a signed integer `bits` wide (8: as a Byte, unsigned);
// nullopt when it does not fit in that many bits. REQUIRES: bits is 8, 16 or 32.
std::optional<int64_t> WrapRadix(uint64_t value, int bits);

DecimalNumber FromScaled(int64_t mantissa, int scale);
// The shortest decimal that reads back as x. REQUIRES: x finite.
DecimalNumber ShortestDigits(double x);
DecimalNumber ShortestDigits(float x);
// x rounded to `digits` significant digits. REQUIRES: x finite.
DecimalNumber SignificantDigits(double x, int digits);

// x × 10^scale rounded half to even, or nullopt when it does not fit in int64.
std::optional<int64_t> ToScaled(const DecimalNumber& x, int scale);
// The nearest double / float; nullopt when too large for the type.
std::optional<double> ToDouble(const DecimalNumber& x);
std::optional<float> ToFloat(const DecimalNumber& x);

// -1, 0 or 1 as x is less than, equal to or greater than y.
int CompareExact(const DecimalNumber& x, const DecimalNumber& y);

// Fixed notation: "-123.45", "0.001", "0".
std::string FixedText(const DecimalNumber& x);

}  // namespace qxcgl::number_text

#endif  // QXCGL_SRC_AUTOMATION_NUMBER_TEXT_H_
