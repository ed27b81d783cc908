// Conversions between variant subtypes, with the rules of Visual Basic:
// round half to even, 6 on overflow, 13 for text that is not a number, 94 for
// Null where a value is needed, Empty as 0 / "" / False. An object converts
// through its default member. Every failure raises AutomationError.
#ifndef QXCGL_CONVERT_H_
#define QXCGL_CONVERT_H_

#include <string>
#include <string_view>

#include "qxcgl/variant.h"

#pragma GCC visibility push(default)
namespace qxcgl {

bool CBool(const Variant& v);
uint8_t CByte(const Variant& v);
int16_t CInt(const Variant& v);
int32_t CLng(const Variant& v);
float CSng(const Variant& v);
double CDbl(const Variant& v);
Currency CCur(const Variant& v);
Decimal CDec(const Variant& v);
Date CDate(const Variant& v);
std::string CStr(const Variant& v);

// The value converted to subtype t (Variant keeps it as it is; Empty/Null
// stay themselves for Variant only).
Variant ChangeType(const Variant& v, VT t);

// The value an object stands for (its default member), or v itself.
Variant ValueOf(const Variant& v);

// The longest leading number of text; never raises.
double Val(std::string_view text);

// Text of a double with at most `digits` significant digits, in the CStr form.
std::string FormatNumber(double value, int digits = 15);

// "yyyy-mm-dd" plus " hh:mm:ss" when there is a time of day.
std::string FormatDate(Date d);
// Format(d, pattern) with yyyy, yy, mm (month, or minutes after hh), dd, hh, nn, ss.
std::string FormatDate(Date d, std::string_view pattern);
Date MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Today at midnight, or now to the second, in local time.
Date LocalNow(bool with_time);

// VB comparison: -1, 0 or 1. Null compared with anything raises 94.
int Compare(const Variant& a, const Variant& b);
// VB "=": False when either side is Null.
bool Equals(const Variant& a, const Variant& b);

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Number of characters of UTF-8 text.
size_t CharLength(std::string_view utf8);
std::string ToUpper(std::string_view utf8);  // ASCII letters only
std::string ToLower(std::string_view utf8);  // ASCII letters only
std::string Trim(std::string_view text);     // blanks (U+0020) only
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_CONVERT_H_
