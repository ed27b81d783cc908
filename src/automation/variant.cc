#include "qxcgl/variant.h"

#include <charconv>
#include <iterator>
#include <string>

namespace qxcgl {

VT Variant::type() const {
  // Alternatives are declared in the order of their codes up to Boolean.
  static constexpr VT kByIndex[] = {VT::Empty,  VT::Null,     VT::Integer, VT::Long,   VT::Single,
                                    VT::Double, VT::Currency, VT::Date,    VT::String, VT::Object,
                                    VT::Error,  VT::Boolean,  VT::Decimal, VT::Byte,   VT::ByteArray};
  static_assert(std::size(kByIndex) == std::variant_size_v<decltype(v_)>);
  return kByIndex[v_.index()];
}

bool Variant::IsMissing() const {
  return std::holds_alternative<ErrorValue>(v_) && std::get<ErrorValue>(v_).code == kMissingArgument;
}

bool Variant::IsNumeric() const {
  switch (type()) {
    case VT::Byte:
    case VT::Integer:
    case VT::Long:
    case VT::Single:
    case VT::Double:
    case VT::Currency:
    case VT::Decimal:
      return true;
    default:
      return false;
  }
}

double Decimal::ToDouble() const {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  constexpr int64_t kExactLimit = int64_t{1} << 53;
  if (scale < std::size(kPow10) && mantissa > -kExactLimit && mantissa < kExactLimit) {
    // Both operands are exact, so the one division rounds correctly.
    return static_cast<double>(mantissa) / kPow10[scale];
  }
  // Larger mantissas: let the decimal reader round once from the exact text.
  std::string text = std::to_string(mantissa) + "e-" + std::to_string(scale);
  double result = 0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

}  // namespace qxcgl
