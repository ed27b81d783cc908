#include "suite/books/period_close.h"

#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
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
// opening balance of the next year (period 0), on its own side.
void CarryBalances(store::Connection& ledger, int32_t year) {
  std::unique_ptr<store::Statement> clear = ledger.Prepare("DELETE FROM t_Balance WHERE FYear = ? AND FPeriod = 0");
  clear->Bind(1, Variant(year + 1));
  clear->Step();
  std::unique_ptr<store::Statement> carry = ledger.Prepare(
      "INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FCurrencyID, FDebit, FCredit, FDebitFor, FCreditFor) "
      "SELECT ?1 + 1, 0, FAccountID, FCurrencyID, "
      "CASE WHEN SUM(FDebit - FCredit) > 0 THEN SUM(FDebit - FCredit) ELSE 0 END, "
      "CASE WHEN SUM(FCredit - FDebit) > 0 THEN SUM(FCredit - FDebit) ELSE 0 END, "
      "CASE WHEN SUM(FDebitFor - FCreditFor) > 0 THEN SUM(FDebitFor - FCreditFor) ELSE 0 END, "
      "CASE WHEN SUM(FCreditFor - FDebitFor) > 0 THEN SUM(FCreditFor - FDebitFor) ELSE 0 END "
      "FROM t_Balance WHERE FYear = ?1 GROUP BY FAccountID, FCurrencyID "
      "HAVING SUM(FDebit - FCredit) <> 0 OR SUM(FDebitFor - FCreditFor) <> 0");
  carry->Bind(1, Variant(year));
  carry->Step();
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
