/*
 * Converts between automation dates and calendar fields by moving between day numbers counted from
 * 1899-12-30 and from 1970-01-01, then through the civil-calendar algorithms below. SplitDate
 * truncates to the whole day, turns the fraction into microseconds and hands the shifted day to
 * CivilFromDays. JoinDate runs DaysFromCivil and then adds the fraction back.
 */
#include "date_parts.h"

#include <cmath>

#include "qxcgl/error.h"

namespace qxcgl::python {
namespace {

// Day number of 1970-01-01 counted from 1899-12-30.
constexpr int64_t kUnixEpochDay = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counts January and February with the year before, so each shifted year ends on the leap day;
  // for 1970-01-01 the whole function yields 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, DateParts& out) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  out.year = static_cast<int>(yoe + era * 400 + (m <= 2));
  out.month = static_cast<int>(m);
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
}

}  // namespace

DateParts SplitDate(Date date) {
  if (!std::isfinite(date.days)) Raise(err::kOverflow);
  const double whole = std::trunc(date.days);
  int64_t day = static_cast<int64_t>(whole);
  constexpr int64_t kMillisecondsPerDay = kMicrosecondsPerDay / 1000;
  // fabs makes the fraction of a negative date run forward from its day: -1.25 gives
  // 21,600,000,000 microseconds on day -1.
  int64_t micros = std::llround(std::fabs(date.days - whole) * kMillisecondsPerDay) * 1000;
  if (micros >= kMicrosecondsPerDay) {  // rounded up to the next midnight
    micros -= kMicrosecondsPerDay;
    ++day;
  }
  DateParts parts;
  CivilFromDays(day - kUnixEpochDay, parts);
  parts.microsecond_of_day = micros;
  return parts;
}

Date JoinDate(const DateParts& parts) {
  const int64_t day = DaysFromCivil(parts.year, parts.month, parts.day) + kUnixEpochDay;
  const double fraction = static_cast<double>(parts.microsecond_of_day) / static_cast<double>(kMicrosecondsPerDay);
  const double whole = static_cast<double>(day);
  return Date{day >= 0 ? whole + fraction : whole - fraction};
}

}  // namespace qxcgl::python
