// Dates as text: the year-first forms conversions accept, and the valid range.
#ifndef QXCGL_SRC_AUTOMATION_DATE_TEXT_H_
#define QXCGL_SRC_AUTOMATION_DATE_TEXT_H_

#include <optional>
#include <string_view>

#include "qxcgl/variant.h"

namespace qxcgl::date_text {

// "2005-03-01" or "2005/03/01", optionally followed by " hh:mm" or
// " hh:mm:ss", blanks around; nullopt for any other text or an invalid date.
std::optional<Date> ParseDate(std::string_view text);

// True when days lies within 0100-01-01 .. 9999-12-31 23:59:59, to the
// second (a time in the last half second of 9999 rounds beyond it).
bool InRange(double days);

}  // namespace qxcgl::date_text

#endif  // QXCGL_SRC_AUTOMATION_DATE_TEXT_H_
