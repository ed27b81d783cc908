// Verifying a ledger (see qxcgl::CheckLedger).
#ifndef QXCGL_SUITE_BOOKS_LEDGER_CHECK_H_
#define QXCGL_SUITE_BOOKS_LEDGER_CHECK_H_

#include <string>
#include <vector>

#include "store/connection.h"

namespace qxcgl::books {

// One sentence per fault found; empty for a sound ledger.
std::vector<std::string> FindLedgerFaults(store::Connection& ledger);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_LEDGER_CHECK_H_
