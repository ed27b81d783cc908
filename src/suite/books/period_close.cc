#include "suite/books/period_close.h"

#include <memory>
#include <set>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "suite/books/balances.h"
#include "suite/data/ledger_users.h"
#include "suite/books/voucher_rules.h"
#include "suite/data/period_calendar.h"
#include "suite/data/profile_store.h"

namespace qxcgl::books {
namespace {

std::vector<std::string> UnpostedVouchers(store::Connection& ledger, const CurrentPeriod& current) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      "SELECT v.FYear, v.FPeriod, g.FName, v.FNumber FROM t_Voucher v "
      "LEFT JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID "
      "WHERE v.FYear = ? AND v.FPeriod = ? AND v.FDeleted = 0 AND v.FPosted = 0 "
      "ORDER BY v.FGroupID, v.FNumber");
  stmt->BindAll(std::vector<Variant>{Variant(current.year), Variant(current.period)});
  std::vector<std::string> keys;
  while (stmt->Step()) {
    keys.push_back(CStr(stmt->Column(0)) + "/" + CStr(stmt->Column(1)) + "/" + CStr(stmt->Column(2)) + "/" +
                   CStr(stmt->Column(3)));
  }
  return keys;
}

// The closing balance of every account and currency of `year` becomes its
// opening balance of the next year (period 0), on its own side. Raises
// err::kOverflow, writing nothing, when the openings would take the next
// year's balances past the largest amount (see balances.h).
void CarryBalances(store::Connection& ledger, int32_t year) {
  BalanceMap carried;
  std::unique_ptr<store::Statement> rows = ledger.Prepare(
      "SELECT FAccountID, FCurrencyID, FDebit, FCredit, FDebitFor, FCreditFor FROM t_Balance WHERE FYear = ?");
  rows->Bind(1, Variant(year));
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
  opening_rows.RequireInRange(carried, std::to_string(year) + " cannot be closed");
  opening_rows.Store(carried);
}

}  // namespace

PeriodClose CloseCurrentPeriod(store::Connection& ledger, const data::WriteContext& caller) {
  data::LedgerUserId(ledger, caller.user);
  // Decided on the period as no write into it can change any more: the
  // writes under way finish first, and those that follow find it closed.
  HoldCurrentPeriod(ledger, store::KeyHold::kExclusive);
  const CurrentPeriod current = ReadCurrentPeriod(ledger);
  PeriodClose result{false, current.year, current.period, UnpostedVouchers(ledger, current)};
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
  CarryBalances(ledger, current.year);
  data::WriteProfile(ledger, "GL", "CurrentPeriod", "1", caller);
  data::WriteProfile(ledger, "GL", "CurrentYear", std::to_string(current.year + 1), caller);
  return {true, current.year + 1, 1, {}};
}

}  // namespace qxcgl::books
