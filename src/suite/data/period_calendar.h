// The period calendar of a ledger: one period per calendar month when the
// profile says GL/PeriodByMonth 1 with GL/PeriodCount 12, otherwise the
// periods each year has in t_Period (days as YYYY-MM-DD, contiguous).
#ifndef QXCGL_SUITE_DATA_PERIOD_CALENDAR_H_
#define QXCGL_SUITE_DATA_PERIOD_CALENDAR_H_

#include <cstdint>
#include <vector>

#include "qxcgl/periods.h"
#include "store/connection.h"
#include "suite/data/record_writer.h"

namespace qxcgl::data {

// The periods of `year` in order; empty for a year without periods. Raises
// 5 for a year outside 100 to 9999.
std::vector<Period> PeriodsOfYear(store::Connection& ledger, int32_t year);

// Period `period` of `year`. Raises 5 naming both when the calendar has
// no such period.
Period FindPeriod(store::Connection& ledger, int32_t year, int32_t period);

// The period that holds the day of d. Raises 5 naming the day when no
// period does.
Period PeriodHolding(store::Connection& ledger, Date d);

// Holds the ledger's periods as they are (the calendar, and which period
// is the current one) until the transaction ends. Every write into a
// period holds them shared, so that many go on at once; closing a period
// and changing the calendar hold them exclusively, so that no write
// decides on a period that is changing, nor a change on a period still
// being written. Held before any voucher row is locked, so that the two
// kinds of wait never cross. REQUIRES: inside a write transaction.
void HoldPeriods(store::Connection& ledger, store::KeyHold hold);

// Replaces the periods of `year` as qxcgl::SetPeriods describes, with audit
// rows for `context`. REQUIRES: inside a store::Transaction of `ledger`.
void DefinePeriods(store::Connection& ledger, int32_t year, const std::vector<Date>& starts, Date last_end,
                   const WriteContext& context);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_PERIOD_CALENDAR_H_
