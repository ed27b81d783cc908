// Variant conversions. The input is read as text and, from its first bytes,
// as a Double, a Single (when finite), a Currency and a Decimal. Each is
// converted to every subtype; each converted value must then
// - have a text form (CStr) that converts back to its subtype, to an equal
//   value: exactly for Boolean, the integers, Currency, Decimal and String;
//   for Double (15 significant digits; but for the largest ones, as VB has
//   it) and Date (whole seconds) to a value whose text is the same, a Date
//   within half a second;
// - compare with its source the same both ways round.
// A refusal is overflow (6) or type mismatch (13).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "check.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"

using namespace qxcgl;
using qxcgl::fuzz::Check;

namespace {

constexpr VT kSubtypes[] = {VT::Boolean,  VT::Byte,    VT::Integer, VT::Long, VT::Single, VT::Double,
                            VT::Currency, VT::Decimal, VT::Date,    VT::String};

template <class T>
T Read(std::string_view bytes) {
  T value{};
  std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
  return value;
}

// A Date as one line of time: before day 0 the integer part counts days
// back but the fraction still counts forward through the day.
double Timeline(Date d) {
  const double whole = std::trunc(d.days);
  return whole + std::fabs(d.days - whole);
}

// The largest Doubles have, as in VB, a text rounded to 15 digits beyond
// the range of a Double (DBL_MAX is 1.79769313486232E+308), which no
// conversion reads back.
bool TextBeyondDoubles(const Variant& value) {
  return value.type() == VT::Double && std::fabs(value.AsDouble()) > 1.79769313486231e308;
}

void CheckTextRoundTrip(const Variant& value) {
  const std::string text = CStr(value);
  Variant back;
  try {
    back = ChangeType(Variant(text), value.type());
  } catch (const AutomationError& e) {
    Check(e.number() == err::kOverflow && TextBeyondDoubles(value), "the text of a value converts back to its subtype");
    return;
  }
  Check(back.type() == value.type(), "converting back gives the subtype");
  switch (value.type()) {
    case VT::Single:
      break;  // 7 significant digits: the text need not name one Single
    case VT::Double:
      Check(CStr(back) == text, "a Double's text reads back to the same text");
      break;
    case VT::Date:
      Check(CStr(back) == text, "a Date's text reads back to the same text");
      Check(std::fabs(Timeline(back.AsDate()) - Timeline(value.AsDate())) <= 0.5 / 86400 + 1e-9,
            "a Date's text is within half a second of it");
      break;
    default:
      Check(Compare(back, value) == 0, "the text of a value converts back to an equal value");
  }
}

void CheckCompareBothWays(const Variant& a, const Variant& b) {
  int ab = 0;
  int ba = 0;
  try {
    ab = Compare(a, b);
  } catch (const AutomationError&) {
    return;
  }
  try {
    ba = Compare(b, a);
  } catch (const AutomationError&) {
    Check(false, "a comparison that works one way works the other");
  }
  Check(ab == -ba, "comparison is antisymmetric");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = qxcgl::fuzz::TextOf(data, size);
  std::vector<Variant> sources = {
      Variant(std::string(bytes)),
      Variant(Currency{Read<int64_t>(bytes)}),
      Variant(Decimal{Read<int64_t>(bytes), static_cast<uint8_t>(size > 8 ? static_cast<uint8_t>(bytes[8]) % 19 : 0)}),
  };
  if (std::isfinite(Read<double>(bytes))) sources.emplace_back(Read<double>(bytes));
  if (std::isfinite(Read<float>(bytes))) sources.emplace_back(Read<float>(bytes));
  for (const Variant& source : sources) {
    for (VT subtype : kSubtypes) {
      Variant value;
      try {
        value = ChangeType(source, subtype);
      } catch (const AutomationError& e) {
        Check(e.number() == err::kOverflow || e.number() == err::kTypeMismatch, "a conversion fails with 6 or 13");
        continue;
      }
      Check(value.type() == subtype, "ChangeType gives the subtype asked for");
      CheckTextRoundTrip(value);
      CheckCompareBothWays(value, source);
    }
  }
  Val(bytes);
  try {
    FormatDate(CDate(Variant(Read<double>(bytes))), bytes);
  } catch (const AutomationError& e) {
    Check(e.number() == err::kOverflow || e.number() == err::kTypeMismatch, "a date out of range fails with 6");
  }
  return 0;
}
