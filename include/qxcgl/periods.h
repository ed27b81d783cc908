// The period calendar of the session's ledger: the accounting periods of a
// year, and custom calendars for years that are not one period per month.
//
// A ledger whose profile says GL/PeriodByMonth 1 with GL/PeriodCount 12
// has one period per calendar month; otherwise each year's periods are the
// ones defined for it with SetPeriods.
#ifndef QXCGL_PERIODS_H_
#define QXCGL_PERIODS_H_

#include <cstdint>
#include <vector>

#include "qxcgl/variant.h"

#pragma GCC visibility push(default)
namespace qxcgl {

struct Period {
  int32_t year = 0;
  int32_t period = 0;  // 1 for the first period of the year
  Date start;          // the first day of the period
  Date end;            // the last day of the period
};

// The periods of `year` in order; empty for a year without a calendar.
// Raises 5 for a year outside 100 to 9999.
std::vector<Period> ListPeriods(int year);

// Defines the calendar of `year`: period i starts on starts[i-1] and ends
// the day before the next one starts; the last one ends on last_end. The
// days of the dates count, not their time of day. Replaces the year's
// periods, sets GL/PeriodByMonth 0 and GL/PeriodCount to the number of
// periods, all in one transaction with audit rows; a ledger of one period
// per month keeps the months of its current year and of every year with
// vouchers as their periods. Raises 5, storing nothing, for a year outside
// 1900 to 9998, fewer than 1 or more than 24 periods, a start not after the
// one before it, a last end before the last start, periods that overlap
// those of another year or leave a gap to the year before or after when
// that year has periods, fewer periods than GL/CurrentPeriod, a calendar
// that puts a voucher (not deleted) in another period than its own, or one
// that changes a closed period (before the profile's current period).
void SetPeriods(int year, const std::vector<Date>& starts, Date last_end);

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_PERIODS_H_
