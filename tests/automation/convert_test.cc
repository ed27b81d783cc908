/*
 * Tests the Variant conversion layer: ChangeType against a table of input, target type and
 * expected value or error number, the named C* conversions, Compare and Equals, Val, number and
 * date formatting, MakeDate and the text helpers. Two small Object subclasses stand for values
 * behind a default member, so the tests can check how conversions follow objects. One holds a
 * value, and the other's default member never ends in one. ErrorOf runs a callable and yields the
 * error number it raised, or 0 when it raised none, and the error-checking tests compare against
 * that.
 */
#include "qxcgl/convert.h"

#include <gtest/gtest.h>

#include "support/test_util.h"

#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "qxcgl/error.h"
#include "qxcgl/object.h"

namespace qxcgl {
namespace {

// The subtype number is printed first, so values that print alike, such as Integer 2 and Long 2,
// stay apart in failure messages. A value CStr cannot convert shows its error number in angle
// brackets instead of text.
std::string Describe(const Variant& v) {
  std::string text;
  try {
    text = CStr(v);
  } catch (const AutomationError& e) {
    text = "<" + std::to_string(e.number()) + ">";
  }
  return "vt" + std::to_string(static_cast<int>(v.type())) + " " + text;
}

using testing::ErrorOf;

// An object standing for a value through its default member.
class ValueHolder : public Object {
 public:
  explicit ValueHolder(Variant value) : value_(std::move(value)) {}
  const TypeInfo* type_info() const override { return nullptr; }
  // Only a Get of the default member is answered; any other member or call kind raises
  // kNoSuchMember.
  Variant InvokeId(int32_t dispid, CallKind kind, std::span<const Arg>) override {
    if (dispid != kDispIdDefault || kind != CallKind::Get) Raise(err::kNoSuchMember);
    return value_;
  }

 private:
  Variant value_;
};

// An object whose default member is always another such object.
class EndlessChain : public Object {
 public:
  const TypeInfo* type_info() const override { return nullptr; }
  // Each call returns a new chain object, so following default members never reaches a plain
  // value; ValueOf has to give up and raise kTypeMismatch.
  Variant InvokeId(int32_t, CallKind, std::span<const Arg>) override { return std::make_shared<EndlessChain>(); }
};

// When error is 0 the case expects expected; otherwise it expects that error number and ignores
// expected.
struct ConversionCase {
  Variant input;
  VT target;
  Variant expected;  // when error is 0
  int32_t error = 0;
};

ConversionCase To(VT target, Variant input, Variant expected) {
  return {std::move(input), target, std::move(expected)};
}
ConversionCase Raises(VT target, Variant input, int32_t error) { return {std::move(input), target, Variant(), error}; }

Variant Str(const char* s) { return Variant(s); }
Variant Int(int16_t v) { return Variant(v); }
Variant Byte(uint8_t v) { return Variant(v); }
// Currency holds ten-thousandths, so Cur(15000) is 1.5.
Variant Cur(int64_t scaled) { return Variant(Currency{scaled}); }
Variant Dec(int64_t mantissa, uint8_t scale) { return Variant(Decimal{mantissa, scale}); }
Variant Day(double days) { return Variant(Date{days}); }

// Currency's extremes are those of its int64 count of ten-thousandths: kCurMax prints as
// 922337203685477.5807.
constexpr int64_t kCurMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kCurMin = std::numeric_limits<int64_t>::min();

// Built once, on first call, and read in order by ChangeTypeFollowsTheTable.
const std::vector<ConversionCase>& ConversionCases() {
  using err::kInvalidNull, err::kOverflow, err::kTypeMismatch;
  // Some traced rows: 2.5 to Long gives 2 and 3.5 gives 4 (half to even). 32767.5 to Integer
  // overflows, because the range is checked on the unrounded value, while 32767.49 passes. Text
  // "2.5000000000000000001" gives 3, because decimal text rounds exactly. "&HFFFF" is -1 as an
  // Integer but 65535 as a Long. 0.00015 to Currency gives Cur(2): 1.5 ten-thousandths rounds to
  // the even 2.
  static const std::vector<ConversionCase> cases = {
      // Binary to integer: round half to even.
      To(VT::Long, 2.5, 2),
      To(VT::Long, 3.5, 4),
      To(VT::Long, -2.5, -2),
      To(VT::Long, 0.5, 0),
      To(VT::Long, 1.5, 2),
      To(VT::Long, 0.6, 1),
      To(VT::Long, -0.6, -1),
      To(VT::Integer, 2.5, Int(2)),
      To(VT::Byte, 3.5, Byte(4)),
      To(VT::Integer, 1.5f, Int(2)),
      // The range check comes first, on the unrounded value.
      To(VT::Integer, 32767.49, Int(32767)),
      Raises(VT::Integer, 32767.5, kOverflow),
      To(VT::Integer, -32768.5, Int(-32768)),
      Raises(VT::Integer, -32768.51, kOverflow),
      To(VT::Byte, -0.5, Byte(0)),
      Raises(VT::Byte, -0.51, kOverflow),
      To(VT::Byte, 255.4, Byte(255)),
      Raises(VT::Byte, 255.5, kOverflow),
      Raises(VT::Byte, -1, kOverflow),
      Raises(VT::Byte, 256, kOverflow),
      Raises(VT::Integer, 32768, kOverflow),
      Raises(VT::Long, 2147483647.5, kOverflow),
      To(VT::Long, -2147483648.5, std::numeric_limits<int32_t>::min()),
      Raises(VT::Long, std::numeric_limits<double>::infinity(), kOverflow),
      Raises(VT::Long, std::numeric_limits<double>::quiet_NaN(), kOverflow),
      // Text to number: the whole text, blanks around it.
      To(VT::Long, Str(" 12 "), 12),
      To(VT::Long, Str("1e3"), 1000),
      To(VT::Long, Str("&H10"), 16),
      To(VT::Long, Str("-1.5"), -2),
      Raises(VT::Long, Str(""), kTypeMismatch),
      Raises(VT::Long, Str("abc"), kTypeMismatch),
      Raises(VT::Long, Str("12abc"), kTypeMismatch),
      Raises(VT::Long, Str("1 2"), kTypeMismatch),
      Raises(VT::Long, Str("1,234"), kTypeMismatch),
      Raises(VT::Long, Str("1.2.3"), kTypeMismatch),
      Raises(VT::Double, Str("."), kTypeMismatch),
      Raises(VT::Double, Str("1e"), kTypeMismatch),
      Raises(VT::Double, Str("-"), kTypeMismatch),
      Raises(VT::Long, Str("- 1"), kTypeMismatch),
      To(VT::Double, Str(".5"), 0.5),
      To(VT::Double, Str("5."), 5.0),
      To(VT::Long, Str("+7"), 7),
      To(VT::Double, Str("1.5E-2"), 0.015),
      To(VT::Double, Str("1d2"), 100.0),
      To(VT::Long, Str("\t42\t"), 42),
      To(VT::Long, Str("000000000000000000000000042"), 42),
      // Decimal text rounds exactly, not through a Double.
      To(VT::Long, Str("2.5"), 2),
      To(VT::Long, Str("2.5000000000000000001"), 3),
      To(VT::Byte, Str("-0.5"), Byte(0)),
      Raises(VT::Byte, Str("-0.51"), kOverflow),
      Raises(VT::Long, Str("99999999999"), kOverflow),
      Raises(VT::Double, Str("1e400"), kOverflow),
      To(VT::Double, Str("1e-400"), 0.0),
      Raises(VT::Single, Str("1e39"), kOverflow),
      To(VT::Single, Str("0.1"), 0.1f),
      // &H and &O text wraps within the narrow type.
      To(VT::Integer, Str("&HFFFF"), Int(-1)),
      To(VT::Long, Str("&HFFFF"), 65535),
      Raises(VT::Integer, Str("&H10000"), kOverflow),
      To(VT::Long, Str("&HFFFFFFFF"), -1),
      Raises(VT::Long, Str("&H100000000"), kOverflow),
      To(VT::Byte, Str("&HFF"), Byte(255)),
      Raises(VT::Byte, Str("&H100"), kOverflow),
      To(VT::Long, Str("&O17"), 15),
      To(VT::Integer, Str("&o177777"), Int(-1)),
      To(VT::Double, Str("&hFFFF"), 65535.0),
      To(VT::Long, Str(" &H7fffffff "), 2147483647),
      Raises(VT::Long, Str("&H"), kTypeMismatch),
      Raises(VT::Long, Str("&HG"), kTypeMismatch),
      Raises(VT::Long, Str("&O8"), kTypeMismatch),
      Raises(VT::Long, Str("-&H10"), kTypeMismatch),
      Raises(VT::Long, Str("&HFFFFFFFFFFFFFFFFFFFF"), kOverflow),
      // Double to text: at most 15 significant digits.
      To(VT::String, 1.0 / 3, Str("0.333333333333333")),
      To(VT::String, 0.1 + 0.2, Str("0.3")),
      To(VT::String, 1e15, Str("1E+15")),
      To(VT::String, 999999999999999.0, Str("999999999999999")),
      To(VT::String, 5.6789e-12, Str("5.6789E-12")),
      To(VT::String, 1e-5, Str("0.00001")),
      To(VT::String, -0.0, Str("0")),
      To(VT::String, 0.2 / 3, Str("6.66666666666667E-02")),
      To(VT::String, -1.5, Str("-1.5")),
      To(VT::String, 123456789012345678.0, Str("1.23456789012346E+17")),
      To(VT::String, 1e100, Str("1E+100")),
      To(VT::String, 1e-15, Str("0.000000000000001")),
      To(VT::String, 100.0, Str("100")),
      To(VT::String, 2.0 / 3 * 1e14, Str("66666666666666.7")),
      // Single to text: 7 significant digits.
      To(VT::String, 0.1f, Str("0.1")),
      To(VT::String, 1e7f, Str("1E+07")),
      To(VT::String, 1234567.0f, Str("1234567")),
      To(VT::String, 16777217.0f, Str("1.677722E+07")),
      To(VT::String, 3.14159274f, Str("3.141593")),
      // Other types to text.
      To(VT::String, true, Str("True")),
      To(VT::String, false, Str("False")),
      To(VT::String, Int(-5), Str("-5")),
      To(VT::String, Byte(200), Str("200")),
      To(VT::String, Variant(), Str("")),
      To(VT::String, Variant(std::vector<uint8_t>{'h', 0xC3, 0xA9}), Str("h\xC3\xA9")),
      Raises(VT::String, Variant::Error(5), kTypeMismatch),
      Raises(VT::String, Variant::Missing(), kTypeMismatch),
      // Boolean.
      To(VT::Long, true, -1),
      To(VT::Integer, false, Int(0)),
      To(VT::Double, true, -1.0),
      Raises(VT::Byte, true, kOverflow),
      To(VT::Boolean, -0.56, true),
      To(VT::Boolean, 0.0, false),
      To(VT::Boolean, Cur(0), false),
      To(VT::Boolean, Dec(1, 18), true),
      To(VT::Boolean, Str("false"), false),
      To(VT::Boolean, Str("TRUE"), true),
      To(VT::Boolean, Str("0.1"), true),
      To(VT::Boolean, Str("0"), false),
      To(VT::Boolean, Str("&H0"), false),
      Raises(VT::Boolean, Str("Yes"), kTypeMismatch),
      Raises(VT::Boolean, Str(""), kTypeMismatch),
      Raises(VT::Boolean, Str(" True"), kTypeMismatch),
      // Currency: ten-thousandths, half to even at the fourth decimal.
      To(VT::Currency, 1.5, Cur(15000)),
      To(VT::String, Cur(15000), Str("1.5")),
      To(VT::String, Cur(9), Str("0.0009")),
      To(VT::String, Cur(-123450000), Str("-12345")),
      To(VT::String, Cur(kCurMin), Str("-922337203685477.5808")),
      To(VT::Currency, 0.00005, Cur(0)),
      To(VT::Currency, 0.00015, Cur(2)),
      To(VT::Currency, 2.00015, Cur(20002)),
      To(VT::Currency, 922337203685477.0, Cur(9223372036854770000)),
      Raises(VT::Currency, 922337203685478.0, kOverflow),
      Raises(VT::Currency, 922337203685477.5807, kOverflow),
      To(VT::Currency, Str("922337203685477.5807"), Cur(kCurMax)),
      Raises(VT::Currency, Str("922337203685477.5808"), kOverflow),
      To(VT::Currency, Str("-922337203685477.5808"), Cur(kCurMin)),
      To(VT::Currency, Str("1.23455"), Cur(12346)),
      To(VT::Currency, 1.25f, Cur(12500)),
      To(VT::Currency, 0.1f, Cur(1000)),
      To(VT::Currency, 7, Cur(70000)),
      To(VT::Long, Cur(25000), 2),
      To(VT::Long, Cur(35000), 4),
      To(VT::Long, Cur(25001), 3),
      To(VT::Double, Cur(kCurMax), 922337203685477.5807),
      Raises(VT::Long, Cur(kCurMax), kOverflow),
      // Decimal: mantissa × 10^-scale.
      To(VT::Decimal, 1.5, Dec(15, 1)),
      To(VT::Decimal, 1.0 / 3, Dec(333333333333333, 15)),
      To(VT::Decimal, 0.1f, Dec(1, 1)),
      To(VT::Decimal, Str("1.50"), Dec(15, 1)),
      To(VT::Decimal, Str("0.1234567890123456789012"), Dec(123456789012345679, 18)),
      To(VT::Decimal, Str("12345678901.123456789"), Dec(1234567890112345679, 8)),
      To(VT::Decimal, 1e-20, Dec(0, 0)),
      Raises(VT::Decimal, 1e20, kOverflow),
      To(VT::Decimal, Cur(15000), Dec(15, 1)),
      To(VT::Decimal, 42, Dec(42, 0)),
      To(VT::Long, Dec(25, 1), 2),
      To(VT::Long, Dec(35, 1), 4),
      To(VT::String, Dec(-12345, 2), Str("-123.45")),
      To(VT::String, Dec(1500, 3), Str("1.5")),
      To(VT::Double, Dec(15, 1), 1.5),
      To(VT::Double, Dec(1234567890123456789, 18), 1.234567890123456789),
      To(VT::Currency, Dec(123456, 5), Cur(12346)),
      // Single.
      To(VT::Single, 0.1, 0.1f),
      Raises(VT::Single, 1e39, kOverflow),
      To(VT::Double, 0.1f, static_cast<double>(0.1f)),
      To(VT::Single, Dec(1, 1), 0.1f),
      // Dates: days since 1899-12-30.
      To(VT::String, Day(0), Str("1899-12-30")),
      To(VT::String, Day(2), Str("1900-01-01")),
      To(VT::String, Day(38412), Str("2005-03-01")),
      To(VT::Date, Str("1995/10/25"), Day(34997)),
      To(VT::Date, Str("2005-03-01"), Day(38412)),
      To(VT::Date, Str(" 2005-3-1 "), Day(38412)),
      To(VT::Date, Str("2005-03-01 12:00"), Day(38412.5)),
      To(VT::Date, Str("2005/03/01 06:00:00"), Day(38412.25)),
      To(VT::Date, Str("1900-03-01"), Day(61)),
      To(VT::Date, Str("2000-02-29"), Day(36585)),
      Raises(VT::Date, Str("1900-02-29"), kTypeMismatch),
      Raises(VT::Date, Str("2005-02-30"), kTypeMismatch),
      Raises(VT::Date, Str("2005-13-01"), kTypeMismatch),
      Raises(VT::Date, Str("01/03/2005"), kTypeMismatch),
      Raises(VT::Date, Str("2005-03/01"), kTypeMismatch),
      Raises(VT::Date, Str("2005-03-01T12:00"), kTypeMismatch),
      Raises(VT::Date, Str("2005-03-01 24:00"), kTypeMismatch),
      Raises(VT::Date, Str("2005-03-01 12"), kTypeMismatch),
      Raises(VT::Date, Str("38412"), kTypeMismatch),
      Raises(VT::Date, Str(""), kTypeMismatch),
      To(VT::String, Day(38412.5), Str("2005-03-01 12:00:00")),
      To(VT::String, Day(-1.25), Str("1899-12-29 06:00:00")),
      To(VT::String, Day(38412.999999999), Str("2005-03-02")),
      To(VT::Double, Day(38412.5), 38412.5),
      To(VT::Long, Day(38412.5), 38412),
      To(VT::Date, 38412, Day(38412)),
      Raises(VT::Date, 1e10, kOverflow),
      Raises(VT::String, Day(3e6), kOverflow),
      // Null and Empty.
      Raises(VT::String, Variant::Null(), kInvalidNull),
      Raises(VT::Long, Variant::Null(), kInvalidNull),
      Raises(VT::Boolean, Variant::Null(), kInvalidNull),
      Raises(VT::Date, Variant::Null(), kInvalidNull),
      Raises(VT::Currency, Variant::Null(), kInvalidNull),
      Raises(VT::Decimal, Variant::Null(), kInvalidNull),
      Raises(VT::ByteArray, Variant::Null(), kInvalidNull),
      To(VT::Long, Variant(), 0),
      To(VT::Double, Variant(), 0.0),
      To(VT::Boolean, Variant(), false),
      To(VT::Date, Variant(), Day(0)),
      To(VT::Variant, Variant::Null(), Variant::Null()),
      To(VT::Variant, Variant(), Variant()),
      // Error values, byte arrays and the subtypes no value converts to.
      Raises(VT::Long, Variant::Missing(), kTypeMismatch),
      Raises(VT::Boolean, Variant::Error(7), kTypeMismatch),
      Raises(VT::Long, Variant(std::vector<uint8_t>{'1'}), kTypeMismatch),
      To(VT::ByteArray, Str("h\xC3\xA9"), Variant(std::vector<uint8_t>{'h', 0xC3, 0xA9})),
      Raises(VT::ByteArray, 5, kTypeMismatch),
      Raises(VT::Object, 5, kTypeMismatch),
      Raises(VT::Error, 5, kTypeMismatch),
      Raises(VT::Null, 5, kTypeMismatch),
      To(VT::Error, Variant::Missing(), Variant::Missing()),
  };
  return cases;
}

TEST(ConvertTest, ChangeTypeFollowsTheTable) {
  // SCOPED_TRACE labels every failure with the row's input and target type, since all the rows run
  // inside one test.
  for (const ConversionCase& c : ConversionCases()) {
    SCOPED_TRACE(Describe(c.input) + " to vt" + std::to_string(static_cast<int>(c.target)));
    if (c.error != 0) {
      // Rows that expect an error compare only the error number, and skip the value check.
      EXPECT_EQ(ErrorOf([&] { ChangeType(c.input, c.target); }), c.error);
      continue;
    }
    // An unexpected raise is caught and reported with its number, so one bad row fails alone
    // instead of ending the loop.
    try {
      Variant got = ChangeType(c.input, c.target);
      EXPECT_EQ(got, c.expected) << "got " << Describe(got) << ", expected " << Describe(c.expected);
    } catch (const AutomationError& e) {
      ADD_FAILURE() << "raised " << e.number();
    }
  }
}

TEST(ConvertTest, NamedConversionsAgreeWithChangeType) {
  // The blanks around " 2.5 " are accepted by every numeric conversion. The whole-number ones
  // round half to even, to 2; Currency gives 25000 ten-thousandths; CStr keeps the text unchanged,
  // blanks included.
  const Variant v = Str(" 2.5 ");
  EXPECT_EQ(CByte(v), 2);
  EXPECT_EQ(CInt(v), 2);
  EXPECT_EQ(CLng(v), 2);
  EXPECT_EQ(CSng(v), 2.5f);
  EXPECT_EQ(CDbl(v), 2.5);
  EXPECT_EQ(CCur(v), Currency{25000});
  EXPECT_EQ(CDec(v), (Decimal{25, 1}));
  EXPECT_TRUE(CBool(v));
  EXPECT_EQ(CStr(v), " 2.5 ");
  EXPECT_EQ(CDate(Str("2005-03-01")), Date{38412});
}

// A Long goes to Boolean, Integer and Double by a shorter way than the
// general one; it gives what the named conversions give, overflow included.
TEST(ConvertTest, WholeNumbersChangeTypeAsTheNamedConversionsDo) {
  // The values sit on both sides of the Integer bounds: 32767 and -32768 fit, while 32768 and
  // -32769 must overflow through ChangeType just as they do through CInt.
  for (const int32_t whole : {0, 1, -1, 2, 32767, 32768, -32768, -32769, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(whole);
    const Variant v(whole);
    EXPECT_EQ(ChangeType(v, VT::Boolean), Variant(CBool(v)));
    EXPECT_EQ(ChangeType(v, VT::Double), Variant(CDbl(v)));
    // Checked apart from the value, so that a Long result would not pass as a Double.
    EXPECT_EQ(ChangeType(v, VT::Double).type(), VT::Double);
    // 0 when CInt accepts the value; the ChangeType call must then raise the same number, or none.
    const int expected_error = ErrorOf([&] { CInt(v); });
    EXPECT_EQ(ErrorOf([&] { ChangeType(v, VT::Integer); }), expected_error);
    if (expected_error == 0) {
      EXPECT_EQ(ChangeType(v, VT::Integer), Variant(CInt(v)));
      EXPECT_EQ(ChangeType(v, VT::Integer).type(), VT::Integer);
    }
  }
}

TEST(ConvertTest, ExistingSubtypeIsKeptAsIs) {
  // Not normalised: a Decimal with trailing zeros stays what it is.
  EXPECT_EQ(CDec(Dec(150, 2)), (Decimal{150, 2}));
  EXPECT_EQ(ChangeType(Dec(150, 2), VT::Decimal), Dec(150, 2));
  // An existing Date comes back unchanged even at 1e7 days, although the table shows that Day(3e6)
  // already overflows when turned into text.
  EXPECT_EQ(CDate(Day(1e7)), Date{1e7});
}

TEST(ConvertTest, ObjectsConvertThroughTheirDefaultMember) {
  auto number = std::make_shared<ValueHolder>(Str("12"));
  // The holder's default member gives the text "12", which CLng then converts like any other text.
  EXPECT_EQ(CLng(Variant(number)), 12);
  EXPECT_EQ(CStr(Variant(number)), "12");
  EXPECT_EQ(CDate(Variant(std::make_shared<ValueHolder>(Str("2005-03-01")))), Date{38412});
  EXPECT_TRUE(CBool(Variant(std::make_shared<ValueHolder>(Str("true")))));
  EXPECT_EQ(ChangeType(Variant(number), VT::Double), Variant(12.0));
  EXPECT_EQ(Compare(Variant(number), 12), 0);
  EXPECT_TRUE(Equals(13, Variant(std::make_shared<ValueHolder>(13))));
  // Default members that are objects are followed to a value.
  auto nested = std::make_shared<ValueHolder>(Variant(number));
  // ValueOf keeps following default members until it reaches a non-object: nested, then number,
  // then the text "12".
  EXPECT_EQ(ValueOf(Variant(nested)), Str("12"));
  // Object targets keep the object; other values pass through ValueOf.
  EXPECT_EQ(ChangeType(Variant(number), VT::Object), Variant(number));
  EXPECT_EQ(ValueOf(7), Variant(7));
}

TEST(ConvertTest, ObjectsWithoutAValueRaise) {
  // Nothing has no default member to follow, so it raises kObjectNotSet rather than kTypeMismatch.
  EXPECT_EQ(ErrorOf([] { CLng(Variant::Nothing()); }), err::kObjectNotSet);
  EXPECT_EQ(ErrorOf([] { CStr(Variant::Nothing()); }), err::kObjectNotSet);
  EXPECT_EQ(ErrorOf([] { Compare(Variant::Nothing(), 1); }), err::kObjectNotSet);
  EXPECT_EQ(ErrorOf([] { ValueOf(Variant(std::make_shared<EndlessChain>())); }), err::kTypeMismatch);
  auto null_value = std::make_shared<ValueHolder>(Variant::Null());
  // A Null reached through an object raises kInvalidNull just as a plain Null does, while Equals
  // answers false instead of raising.
  EXPECT_EQ(ErrorOf([&] { CLng(Variant(null_value)); }), err::kInvalidNull);
  EXPECT_FALSE(Equals(Variant(null_value), 1));
}

// Val reads as much leading number as it can and never raises. Blanks inside the number are
// skipped: " 2 45 7" gives 2457. It stops at the first other character: "1,234" gives 1. Text with
// no number gives 0.
TEST(ConvertTest, ValReadsTheLongestLeadingNumber) {
  struct {
    const char* text;
    double expected;
  } cases[] = {
      {" 2 45 7", 2457}, {"24 and 57", 24},  {"1,234", 1},       {"abc", 0},         {"", 0},        {"  -  3", -3},
      {".5", 0.5},       {"-1.5e2", -150},   {"1e", 1},          {"1 e 3", 1000},    {"2.5.6", 2.5}, {"12abc", 12},
      {"&HFFFF", -1},    {"&HFFFF&", 65535}, {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&O17", 15},   {"&H", 0},
      {"&HZ", 0},        {"1d2", 100},       {"+4", 4},          {"\t7\n", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(Val(c.text), c.expected) << '"' << c.text << '"';
  // Too large a value gives HUGE_VAL instead of raising kOverflow, unlike ChangeType with "1e400".
  EXPECT_EQ(Val("1e400"), HUGE_VAL);
}

TEST(ConvertTest, FormatNumberHonoursTheDigitLimit) {
  // The second argument caps the significant digits. Without it the table shows 15.
  EXPECT_EQ(FormatNumber(1.0 / 3, 7), "0.3333333");
  // 123456789 needs nine digits; at a limit of 7 it switches to exponent form, 1.234568E+08.
  EXPECT_EQ(FormatNumber(123456789.0, 7), "1.234568E+08");
  EXPECT_EQ(FormatNumber(0.5), "0.5");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::max()), "1.79769313486232E+308");
  // The smallest subnormal Double still prints with 15 significant digits, showing that the digit
  // cap, not the value's magnitude, decides the output.
  EXPECT_EQ(FormatNumber(5e-324), "4.94065645841247E-324");
}

TEST(ConvertTest, FormatDateWithPatterns) {
  // Built from its parts, so each pattern can be checked against known fields: hour 14, minute 5,
  // second 9, with month 3 and day 1.
  const Date d = MakeDate(2005, 3, 1, 14, 5, 9);
  // Pattern letters are case-insensitive, and mm means minutes directly after hh but month
  // elsewhere: "hh:mm:ss" gives 14:05:09, while in "hh nn mm" it gives month 03. Single letters
  // such as "y-m-d" are copied as literal text.
  struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"yyyy-mm-dd", "2005-03-01"},
      {"yyyy/mm/dd", "2005/03/01"},
      {"hh:mm:ss", "14:05:09"},
      {"yy-mm-dd hh:nn", "05-03-01 14:05"},
      {"dd.mm.yyyy", "01.03.2005"},
      {"YYYYMMDD", "20050301"},
      {"hhmm", "1405"},
      {"hh nn mm", "14 05 03"},
      {"y-m-d", "y-m-d"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDate(d, c.pattern), c.expected) << c.pattern;
  // The year is padded to four digits, so year 100 prints as 0100.
  EXPECT_EQ(FormatDate(MakeDate(100, 1, 1), "yyyy"), "0100");
}

TEST(ConvertTest, MakeDateCarriesOverflowingParts) {
  // Day 38412 is the same value the conversion table uses for its date text.
  EXPECT_EQ(MakeDate(2005, 3, 1), Date{38412});
  EXPECT_EQ(MakeDate(1899, 12, 30), Date{0});
  // Parts out of range carry into the next larger one: month 13 is January of the next year, month
  // 0 is December of the year before, and day 0 is the last day of the previous month.
  EXPECT_EQ(MakeDate(2005, 13, 1), MakeDate(2006, 1, 1));
  EXPECT_EQ(MakeDate(2005, 0, 1), MakeDate(2004, 12, 1));
  EXPECT_EQ(MakeDate(2005, 3, 0), MakeDate(2005, 2, 28));
  // Hour 24 rolls into the next day, and minute -1 borrows an hour and a day, ending at 23:59 of
  // the day before.
  EXPECT_EQ(MakeDate(2005, 3, 1, 24), MakeDate(2005, 3, 2));
  EXPECT_EQ(MakeDate(2005, 3, 1, 0, -1), MakeDate(2005, 2, 28, 23, 59));
  // Before day 0 the fraction is still the time of day.
  EXPECT_EQ(MakeDate(1899, 12, 29, 6), Date{-1.25});
  // Years outside 100 to 9999 raise kInvalidCall rather than being carried.
  EXPECT_EQ(ErrorOf([] { MakeDate(10000, 1, 1); }), err::kInvalidCall);
  EXPECT_EQ(ErrorOf([] { MakeDate(99, 12, 31); }), err::kInvalidCall);
}

TEST(ConvertTest, DatesRoundTripThroughTextAcrossTheRange) {
  // The two ends of the supported range, down to the last second of the last day.
  const Date first = MakeDate(100, 1, 1);
  const Date last = MakeDate(9999, 12, 31, 23, 59, 59);
  EXPECT_EQ(FormatDate(first), "0100-01-01");
  EXPECT_EQ(FormatDate(last), "9999-12-31 23:59:59");
  // Stepping 997 days at a time crosses every month and leap year pattern without checking every
  // day. Each date must round-trip through text both alone and with a time appended.
  for (double day = first.days; day <= last.days; day += 997) {
    const std::string text = FormatDate(Date{day});
    ASSERT_EQ(CDate(Variant(text)), Date{day}) << text;
    const std::string timed = text + " 13:14:15";
    ASSERT_EQ(FormatDate(CDate(Variant(timed))), timed);
  }
}

// The range ends at 9999-12-31 23:59:59 to the second: a later time would
// show as 10000-01-01, a text that converts to no date.
TEST(ConvertTest, TheLastHalfSecondOfTheRangeOverflows) {
  // The last day's number, to which fractions of a day are added below.
  const double last_day = MakeDate(9999, 12, 31).days;
  // 86399.4 seconds rounds to the whole second 86399, which is 23:59:59, still in range.
  EXPECT_EQ(CStr(CDate(Variant(last_day + 86399.4 / 86400))), "9999-12-31 23:59:59");
  // 0.999999 of a day is 86399.9136 seconds, which rounds to midnight of the following day, past
  // the range; both CDate and CStr raise kOverflow.
  EXPECT_EQ(ErrorOf([&] { CDate(Variant(last_day + 0.999999)); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([&] { CStr(Variant(Date{last_day + 0.999999})); }), err::kOverflow);
  // Before day 0 the time of day still runs forward: the first day's last
  // half second rounds into the next day, which is in range.
  EXPECT_EQ(CStr(CDate(Variant(MakeDate(100, 1, 1).days - 0.999999))), "0100-01-02");
}

struct CompareCase {
  Variant a;
  Variant b;
  int expected;
};

// Empty equals both 0 and "", but it comes before any non-empty text. A number against numeric
// text compares as numbers, so 10 is greater than "9", and a number comes before non-numeric text.
// True equals -1. A date equals its own text and its day count.
TEST(ConvertTest, CompareFollowsTheVariantRules) {
  // 9007199254740993 is 2^53 + 1, which no Double can hold. Two Decimals compare it exactly, but
  // with a Double on one side the text rounds to 2^53 and compares equal.
  const CompareCase cases[] = {
      {1, 2, -1},
      {2, 2.0, 0},
      {Int(3), Byte(2), 1},
      {Str("a"), Str("b"), -1},
      {Str("B"), Str("a"), -1},  // binary: upper case first
      {Str("abc"), Str("ab"), 1},
      {Str(""), Str(""), 0},
      {Variant(), 0, 0},
      {Variant(), Str(""), 0},
      {Variant(), Str("x"), -1},
      {Str("x"), Variant(), 1},
      {Variant(), -1, 1},
      {10, Str("9"), 1},  // numerically, not as text
      {Str("10"), 9, 1},
      {Str(" 9.5 "), 9.5, 0},
      {5, Str("abc"), -1},  // a number comes before other text
      {Str("abc"), 5, 1},
      {Cur(10001), 1, 1},
      {Dec(9007199254740993, 0), Dec(9007199254740992, 0), 1},  // exact beyond a Double
      {Str("9007199254740993"), 9007199254740992.0, 0},         // a Double side compares as Double
      {true, -1, 0},
      {Day(38412), Str("2005-03-01"), 0},
      {Day(38412), Str("2005-03-01 00:00:01"), -1},
      {Day(38412), 38412, 0},
      {Str("\xEF\xBC\xA1"), Str("\xF0\x9F\x98\x80"), 1},   // U+FF21 after a surrogate pair
      {Str("\xED\x9F\xBF"), Str("\xF0\x9F\x98\x80"), -1},  // U+D7FF before it
  };
  // SCOPED_TRACE shows both sides in each failure, since one loop covers every pair.
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(Describe(c.a) + " vs " + Describe(c.b));
    EXPECT_EQ(Compare(c.a, c.b), c.expected);
  }
}

TEST(ConvertTest, NullIsNeverEqualAndCannotBeCompared) {
  // Null cannot be ordered on either side, so Compare raises rather than returning a result.
  EXPECT_EQ(ErrorOf([] { Compare(Variant::Null(), 1); }), err::kInvalidNull);
  EXPECT_EQ(ErrorOf([] { Compare(Str("a"), Variant::Null()); }), err::kInvalidNull);
  // Equals answers false for Null rather than raising, even when both sides are Null.
  EXPECT_FALSE(Equals(Variant::Null(), Variant::Null()));
  EXPECT_FALSE(Equals(Variant::Null(), Variant()));
  // A missing argument is an Error subtype, so comparing it raises kTypeMismatch rather than
  // kInvalidNull.
  EXPECT_EQ(ErrorOf([] { Compare(Variant::Missing(), 1); }), err::kTypeMismatch);
}

TEST(ConvertTest, EqualsIsTheVariantEqualSign) {
  // With one side a number, the text is read as a number, so "1" equals 1.
  EXPECT_TRUE(Equals(Str("1"), 1));
  EXPECT_TRUE(Equals(Variant(), 0));
  // Cur(10000) is 1.0000, so it equals the Double 1.0.
  EXPECT_TRUE(Equals(Cur(10000), 1.0));
  EXPECT_FALSE(Equals(Str("a"), Str("A")));
  EXPECT_FALSE(Equals(Str("1.0"), Str("1")));  // two texts compare as text
}

TEST(ConvertTest, TextHelpers) {
  EXPECT_EQ(CharLength(""), 0u);
  // CharLength counts UTF-8 code points, not bytes: the two-byte sequence in "h\xC3\xA9llo" counts
  // once, giving 5.
  EXPECT_EQ(CharLength("h\xC3\xA9llo"), 5u);
  EXPECT_EQ(CharLength("\xE6\x97\xA5\xE6\x9C\xAC"), 2u);
  EXPECT_EQ(CharLength("\xF0\x9F\x98\x80"), 1u);
  // Only ASCII letters change case. The two-byte letter and the punctuation pass through
  // untouched.
  EXPECT_EQ(ToUpper("abz\xC3\xA9{"), "ABZ\xC3\xA9{");
  EXPECT_EQ(ToLower("ABZ\xC3\x89@"), "abz\xC3\x89@");
  EXPECT_EQ(Trim("  a b  "), "a b");
  // Trim removes only spaces; tabs stay.
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_TRUE(EqualsNoCase("AbC", "aBc"));
  // Case folding is ASCII only, so the two-byte pair differs. "@" and "`" differ by the same bit
  // as letter cases but are not letters, so they stay unequal.
  EXPECT_FALSE(EqualsNoCase("\xC3\xA9", "\xC3\x89"));
  EXPECT_FALSE(EqualsNoCase("a", "ab"));
  EXPECT_FALSE(EqualsNoCase("@", "`"));
}

TEST(VariantTest, ReportsItsSubtype) {
  // A missing argument reports the Error subtype, and a byte array has its own ByteArray subtype
  // rather than String.
  const std::pair<Variant, VT> cases[] = {
      {Variant(), VT::Empty},
      {Variant::Null(), VT::Null},
      {Int(1), VT::Integer},
      {1, VT::Long},
      {1.0f, VT::Single},
      {1.0, VT::Double},
      {Cur(1), VT::Currency},
      {Day(1), VT::Date},
      {Str("x"), VT::String},
      {Variant::Nothing(), VT::Object},
      {Variant::Missing(), VT::Error},
      {true, VT::Boolean},
      {Dec(1, 0), VT::Decimal},
      {Byte(1), VT::Byte},
      {Variant(std::vector<uint8_t>{}), VT::ByteArray},
  };
  for (const auto& [v, t] : cases) EXPECT_EQ(v.type(), t) << Describe(v);
}

TEST(VariantTest, MissingAndNumericPredicates) {
  EXPECT_TRUE(Variant::Missing().IsMissing());
  // Missing is a particular error value: Error(5) is an error but not missing, and Empty is
  // neither.
  EXPECT_FALSE(Variant::Error(5).IsMissing());
  EXPECT_FALSE(Variant().IsMissing());
  for (const Variant& v : {Byte(1), Int(1), Variant(1), Variant(1.0f), Variant(1.0), Cur(1), Dec(1, 0)}) {
    EXPECT_TRUE(v.IsNumeric()) << Describe(v);
  }
  // Booleans and Dates are not numeric here, and neither is text that holds a number, even though
  // all of them convert to numbers.
  for (const Variant& v : {Variant(), Variant(true), Day(1), Str("1"), Variant::Null()}) {
    EXPECT_FALSE(v.IsNumeric()) << Describe(v);
  }
}

TEST(VariantTest, DecimalToDouble) {
  EXPECT_EQ((Decimal{15, 1}.ToDouble()), 1.5);
  EXPECT_EQ((Decimal{-1, 18}.ToDouble()), -1e-18);
  // int64 max at scale 4 gives 922337203685477.5807, the same value as the largest Currency.
  EXPECT_EQ((Decimal{std::numeric_limits<int64_t>::max(), 4}.ToDouble()), 922337203685477.5807);
  EXPECT_EQ((Decimal{std::numeric_limits<int64_t>::min(), 0}.ToDouble()), -9223372036854775808.0);
}

}  // namespace
}  // namespace qxcgl
