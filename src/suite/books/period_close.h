// Closing the profile's current period (see qxcgl::ClosePeriod).
#ifndef QXCGL_SUITE_BOOKS_PERIOD_CLOSE_H_
#define QXCGL_SUITE_BOOKS_PERIOD_CLOSE_H_

#include "qxcgl/books.h"
#include "store/connection.h"
#include "suite/data/record_writer.h"

namespace qxcgl::books {

// REQUIRES: inside a write transaction of `ledger`.
PeriodClose CloseCurrentPeriod(store::Connection& ledger, const data::WriteContext& caller);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_PERIOD_CLOSE_H_
