// The account balances posting keeps (t_Balance): per year, period,
// account and currency, the debit and credit amounts of the posted lines;
// period 0 holds a year's opening balance. The trial balance is read from
// them.
//
// Every sum of them stays an amount: in each year, the rows of an account
// at the top of the chart and of the accounts under it add up, as
// magnitudes (debits and credits, opening balances included), to at most
// the largest amount (922337203685477.5807) in the base currency, and in
// each currency to at most that in the currency's own amounts. So no
// balance, parent's total, opening or closing balance, or SUM over such
// rows in any order can leave Currency's range. Writers keep the rule
// through BalanceRows, which refuses a change that breaks it.
#ifndef QXCGL_SUITE_BOOKS_BALANCES_H_
#define QXCGL_SUITE_BOOKS_BALANCES_H_

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qxcgl/books.h"
#include "store/connection.h"

namespace qxcgl::books {

// A stored amount, or a SUM of them, as a query gives it; Null (a SUM over
// no rows) is 0.
Currency AmountOf(const Variant& stored);

// The place of one balance row.
struct BalanceKey {
  int32_t year = 0;
  int32_t period = 0;
  int32_t account = 0;
  int32_t currency = 0;
  friend auto operator<=>(const BalanceKey&, const BalanceKey&) = default;
};

// The amounts of one balance row in ten-thousandths, exact however large.
struct BalanceAmounts {
  __int128 debit = 0;
  __int128 credit = 0;
  __int128 debit_for = 0;
  __int128 credit_for = 0;
};

using BalanceMap = std::map<BalanceKey, BalanceAmounts>;

// Balance rows about to change. Until the transaction ends no other writer
// changes the rows of their account trees (store::HoldKey), so that the
// amounts read stay the stored ones. REQUIRES: inside a write transaction.
class BalanceRows {
 public:
  // Holds the trees of the rows of `keys` and reads the rows' amounts
  // (none for a row not stored).
  BalanceRows(store::Connection& ledger, const std::set<BalanceKey>& keys);

  const BalanceMap& stored() const { return stored_; }

  // Raises err::kOverflow, after what `refused` gives ("voucher 2026/1/记/2
  // cannot be posted"), naming the account tree, the year and the largest
  // amount, unless the rows of the keys, given the amounts `after` (none
  // for a key it lacks), keep the rule above.
  void RequireInRange(const BalanceMap& after, const std::function<std::string()>& refused) const;

  // Stores `after` for every key; a key it lacks loses its row. Call
  // RequireInRange first.
  void Store(const BalanceMap& after) const;

 private:
  store::Connection& ledger_;
  std::map<int32_t, int32_t> root_of_;  // account -> the account at the top of its tree
  BalanceMap stored_;
};

// Adds the lines of voucher `id` to the balances of its period (sign 1,
// posting) or takes them out (sign -1, unposting). Raises err::kOverflow,
// writing nothing, when the balances would break the rule above.
// REQUIRES: inside a write transaction.
void PostAmounts(store::Connection& ledger, int32_t id, int sign);

// The trial balance of period `period` of `year` (see qxcgl::TrialBalance).
std::vector<BalanceLine> ReadTrialBalance(store::Connection& ledger, int32_t year, int32_t period);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_BALANCES_H_
