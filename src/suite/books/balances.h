// The account balances posting keeps (t_Balance): per year, period,
// account and currency, the debit and credit amounts of the posted lines;
// period 0 holds a year's opening balance. The trial balance is read from
// them.
#ifndef QXCGL_SUITE_BOOKS_BALANCES_H_
#define QXCGL_SUITE_BOOKS_BALANCES_H_

#include <cstdint>
#include <vector>

#include "qxcgl/books.h"
#include "store/connection.h"

namespace qxcgl::books {

// A stored amount, or a SUM of them, as a query gives it; Null (a SUM over
// no rows) is 0.
Currency AmountOf(const Variant& stored);

// Adds the lines of voucher `id` to the balances of its period (sign 1,
// posting) or takes them out (sign -1, unposting).
// REQUIRES: inside a write transaction.
void PostAmounts(store::Connection& ledger, int32_t id, int sign);

// The trial balance of period `period` of `year` (see qxcgl::TrialBalance).
std::vector<BalanceLine> ReadTrialBalance(store::Connection& ledger, int32_t year, int32_t period);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_BALANCES_H_
