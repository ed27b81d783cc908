// The multi-column ledger report of a layout (see qxcgl::LedgerReport),
// read from the posted vouchers and the balances posting keeps.
#ifndef QXCGL_SUITE_BOOKS_LEDGER_REPORT_H_
#define QXCGL_SUITE_BOOKS_LEDGER_REPORT_H_

#include <cstdint>
#include <string>

#include "qxcgl/books.h"
#include "store/connection.h"

namespace qxcgl::books {

// The report of the layout named `name` for period `period` of `year`.
// REQUIRES: inside one read transaction, for a period the calendar has.
MultiColumnLedgerReport ReadLedgerReport(store::Connection& ledger, const std::string& name, int32_t year,
                                         int32_t period);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_LEDGER_REPORT_H_
