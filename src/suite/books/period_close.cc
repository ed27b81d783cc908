#include "suite/books/period_close.h"

#include <memory>
#include <set>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "suite/books/balances.h"
#include "suite/books/carry_forward.h"
#include "suite/books/voucher_values.h"
#include "suite/data/ledger_users.h"
#include "suite/books/voucher_rules.h"
#include "suite/data/period_calendar.h"
#include "suite/data/profile_store.h"

namespace qxcgl::books {
namespace {

// Raises, naming them, while accounts of profit and loss or the earnings
// account hold a balance at the end of `year`: a year opens with the
// balances of assets, liabilities, equity and costs only, and its profit
// goes to undistributed profit first.
void RequireProfitCarried(store::Connection& ledger, int32_t year) {
  std::unique_ptr<store::Statement> left = ledger.Prepare(
      "SELECT a.FNumber, a.FName, SUM(b.FDebit - b.FCredit) FROM t_Balance b "
      "JOIN t_Account a ON a.FAccountID = b.FAccountID WHERE b.FYear = ?1 AND (a.FGroupID = ?2 OR a.FAccountID = ?3) "
      "GROUP BY a.FAccountID, a.FNumber, a.FName HAVING SUM(b.FDebit - b.FCredit) <> 0 ORDER BY a.FNumber");
  left->BindAll(std::vector<Variant>{Variant(year), Variant(kProfitAndLossClass),
                                     Variant(WholeOr(data::ProfileValue(ledger, "GL", "EarnAccount"), 0))});
  std::string named;
  while (left->Step()) {
    const Currency balance = AmountOf(left->Column(2));
    named += (named.empty() ? "" : ", ") + CStr(left->Column(0)) + " " + CStr(left->Column(1)) + " " +
             AmountText(Currency{balance.scaled < 0 ? -balance.scaled : balance.scaled}) +
             (balance.scaled < 0 ? " 贷" : " 借");
  }
  if (named.empty()) return;
  Raise(store::kRuleBroken, "cannot close " + std::to_string(year) + ": its profit is not carried forward (" + named +
                                "); carry the profit and loss forward, and the earnings to undistributed profit, "
                                "first (carry-forward)");
}

// The closing balance of every account and currency of `year` but those
// of profit and loss becomes its opening balance of the next year (period
// 0), on its own side. Raises
// err::kOverflow, writing nothing, when the openings would take the next
// year's balances past the largest amount (see balances.h).
void CarryBalances(store::Connection& ledger, int32_t year) {
  BalanceMap carried;
  std::unique_ptr<store::Statement> rows = ledger.Prepare(
      "SELECT b.FAccountID, b.FCurrencyID, b.FDebit, b.FCredit, b.FDebitFor, b.FCreditFor FROM t_Balance b "
      "JOIN t_Account a ON a.FAccountID = b.FAccountID WHERE b.FYear = ? AND a.FGroupID <> ?");
  rows->BindAll(std::vector<Variant>{Variant(year), Variant(kProfitAndLossClass)});
  while (rows->Step()) {
    BalanceAmounts& to = carried[{year + 1, 0, CLng(rows->Column(0)), CLng(rows->Column(1))}];
    to.debit += __int128{AmountOf(rows->Column(2)).scaled} - AmountOf(rows->Column(3)).scaled;
    to.debit_for += __int128{AmountOf(rows->Column(4)).scaled} - AmountOf(rows->Column(5)).scaled;
  }
  std::set<BalanceKey> keys;
  for (auto it = carried.begin(); it != carried.end();) {
    BalanceAmounts& net = it->second;
    if (net.debit == 0 && net.debit_for == 0) {
      it = carried.erase(it);
      continue;
    }
    // A net credit is carried as a credit.
    if (net.debit < 0) {
      net.credit = -net.debit;
      net.debit = 0;
    }
    if (net.debit_for < 0) {
      net.credit_for = -net.debit_for;
      net.debit_for = 0;
    }
    keys.insert(it->first);
    ++it;
  }
  std::unique_ptr<store::Statement> openings =
      ledger.Prepare("SELECT FAccountID, FCurrencyID FROM t_Balance WHERE FYear = ? AND FPeriod = 0");
  openings->Bind(1, Variant(year + 1));
  while (openings->Step()) keys.insert({year + 1, 0, CLng(openings->Column(0)), CLng(openings->Column(1))});

  const BalanceRows opening_rows(ledger, keys);
  opening_rows.RequireInRange(carried, [year] { return std::to_string(year) + " cannot be closed"; });
  opening_rows.Store(carried);
}

}  // namespace

PeriodClose CloseCurrentPeriod(store::Connection& ledger, const data::WriteContext& caller) {
  data::LedgerUserId(ledger, caller.user);
  // Decided on the period as no write into it can change any more: the
  // writes under way finish first, and those that follow find it closed.
  data::HoldPeriods(ledger, store::KeyHold::kExclusive);
  const CurrentPeriod current = ReadCurrentPeriod(ledger);
  PeriodClose result{false, current.year, current.period, UnpostedVouchers(ledger, current.year, current.period)};
  if (!result.unposted.empty()) return result;

  const size_t periods = data::PeriodsOfYear(ledger, current.year).size();
  if (static_cast<size_t>(current.period) < periods) {
    data::WriteProfile(ledger, "GL", "CurrentPeriod", std::to_string(current.period + 1), caller);
    return {true, current.year, current.period + 1, {}};
  }
  if (data::PeriodsOfYear(ledger, current.year + 1).empty()) {
    Raise(err::kInvalidCall, "cannot close " + std::to_string(current.year) + ": the year " +
                                 std::to_string(current.year + 1) + " has no periods; define them first");
  }
  RequireProfitCarried(ledger, current.year);
  CarryBalances(ledger, current.year);
  data::WriteProfile(ledger, "GL", "CurrentPeriod", "1", caller);
  data::WriteProfile(ledger, "GL", "CurrentYear", std::to_string(current.year + 1), caller);
  return {true, current.year + 1, 1, {}};
}

}  // namespace qxcgl::books
