// Variant: the tagged value that every late-bound call, record field and
// property carries. Subtypes and their codes are those of automation.
#ifndef QXCGL_VARIANT_H_
#define QXCGL_VARIANT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#pragma GCC visibility push(default)
namespace qxcgl {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// Subtype codes (the automation VARTYPE values).
enum class VT : uint16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,   // 16-bit signed
  Long = 3,      // 32-bit signed
  Single = 4,
  Double = 5,
  Currency = 6,  // 64-bit fixed point, 4 decimals
  Date = 7,      // days since 1899-12-30 as a double
  String = 8,    // UTF-8 text
  Object = 9,    // object reference; a null reference is Nothing
  Error = 10,    // error code; DISP_E_PARAMNOTFOUND marks a missing argument
  Boolean = 11,  // True reads as -1
  Variant = 12,  // only in parameter descriptions: any subtype
  Decimal = 14,
  Byte = 17,
  ByteArray = 0x2011,
};

// Currency: ten-thousandths in a 64-bit integer.
struct Currency {
  int64_t scaled = 0;
  friend bool operator==(Currency, Currency) = default;
};

// Decimal: mantissa * 10^-scale, scale 0..18.
struct Decimal {
  int64_t mantissa = 0;
  uint8_t scale = 0;
  double ToDouble() const;
  friend bool operator==(Decimal, Decimal) = default;
};

// Date: days since 1899-12-30 00:00; the fraction is the time of day.
struct Date {
  double days = 0;
  friend bool operator==(Date, Date) = default;
};

// The code a missing optional argument carries (DISP_E_PARAMNOTFOUND).
constexpr int32_t kMissingArgument = static_cast<int32_t>(0x80020004u);

struct NullValue {
  friend bool operator==(NullValue, NullValue) = default;
};
struct ErrorValue {
  int32_t code = 0;
  friend bool operator==(ErrorValue, ErrorValue) = default;
};

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(bool v) : v_(v) {}
  Variant(uint8_t v) : v_(v) {}
  Variant(int16_t v) : v_(v) {}
  Variant(int32_t v) : v_(v) {}
  Variant(float v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(Currency v) : v_(v) {}
  Variant(Decimal v) : v_(v) {}
  Variant(Date v) : v_(v) {}
  Variant(std::string v) : v_(std::move(v)) {}
  Variant(std::string_view v) : v_(std::string(v)) {}
  Variant(const char* v) : v_(std::string(v)) {}
  Variant(ObjectPtr v) : v_(std::move(v)) {}
  template <class T>
  Variant(std::shared_ptr<T> v) : v_(ObjectPtr(std::move(v))) {}
  Variant(std::vector<uint8_t> v) : v_(std::move(v)) {}

  static Variant Null() { return Variant(NullValue{}); }
  static Variant Nothing() { return Variant(ObjectPtr()); }
  static Variant Missing() { return Variant(ErrorValue{kMissingArgument}); }
  static Variant Error(int32_t code) { return Variant(ErrorValue{code}); }

  VT type() const;
  bool IsEmpty() const { return v_.index() == 0; }
  bool IsNull() const { return std::holds_alternative<NullValue>(v_); }
  bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
  bool IsMissing() const;
  bool IsObject() const { return std::holds_alternative<ObjectPtr>(v_); }
  bool IsNothing() const { return IsObject() && !std::get<ObjectPtr>(v_); }
  bool IsString() const { return std::holds_alternative<std::string>(v_); }
  // Byte, Integer, Long, Single, Double, Currency or Decimal.
  bool IsNumeric() const;

  // Raw access; REQUIRES: the matching subtype.
  bool AsBool() const { return std::get<bool>(v_); }
  uint8_t AsByte() const { return std::get<uint8_t>(v_); }
  int16_t AsInteger() const { return std::get<int16_t>(v_); }
  int32_t AsLong() const { return std::get<int32_t>(v_); }
  float AsSingle() const { return std::get<float>(v_); }
  double AsDouble() const { return std::get<double>(v_); }
  Currency AsCurrency() const { return std::get<Currency>(v_); }
  Decimal AsDecimal() const { return std::get<Decimal>(v_); }
  Date AsDate() const { return std::get<Date>(v_); }
  const std::string& AsString() const { return std::get<std::string>(v_); }
  const ObjectPtr& AsObject() const { return std::get<ObjectPtr>(v_); }
  int32_t AsError() const { return std::get<ErrorValue>(v_).code; }
  const std::vector<uint8_t>& AsBytes() const { return std::get<std::vector<uint8_t>>(v_); }

  // Same subtype and same value (objects: the same object). Not VB's "=".
  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  explicit Variant(NullValue v) : v_(v) {}
  explicit Variant(ErrorValue v) : v_(v) {}

  std::variant<std::monostate, NullValue, int16_t, int32_t, float, double, Currency, Date,
               std::string, ObjectPtr, ErrorValue, bool, Decimal, uint8_t, std::vector<uint8_t>>
      v_;
};

// Casting a typed object pointer out of a variant; null when the variant holds
// no object or an object of another class.
template <class T>
std::shared_ptr<T> ObjectAs(const Variant& v) {
  return v.IsObject() ? std::dynamic_pointer_cast<T>(v.AsObject()) : nullptr;
}

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_VARIANT_H_
