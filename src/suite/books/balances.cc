#include "suite/books/balances.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "suite/books/voucher_values.h"
#include "suite/data/record_kind.h"

namespace qxcgl::books {
namespace {

struct Figures {
  Currency opening, debit, credit;
};

void Add(Figures& to, const Figures& from) {
  to.opening = AddAmounts(to.opening, from.opening, "the opening balances");
  to.debit = AddAmounts(to.debit, from.debit, "the debits");
  to.credit = AddAmounts(to.credit, from.credit, "the credits");
}

}  // namespace

Currency AmountOf(const Variant& stored) { return stored.IsNull() ? Currency{} : store::StoredAmount(stored); }

void PostAmounts(store::Connection& ledger, int32_t id, int sign) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      "INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FCurrencyID, FDebit, FCredit, FDebitFor, FCreditFor) "
      "SELECT v.FYear, v.FPeriod, e.FAccountID, e.FCurrencyID, "
      "SUM(CASE WHEN e.FDC = 1 THEN e.FAmount ELSE 0 END) * ?1, "
      "SUM(CASE WHEN e.FDC = 0 THEN e.FAmount ELSE 0 END) * ?1, "
      "SUM(CASE WHEN e.FDC = 1 THEN e.FAmountFor ELSE 0 END) * ?1, "
      "SUM(CASE WHEN e.FDC = 0 THEN e.FAmountFor ELSE 0 END) * ?1 "
      "FROM t_VoucherEntry e JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID WHERE e.FVoucherID = ?2 "
      "GROUP BY v.FYear, v.FPeriod, e.FAccountID, e.FCurrencyID "
      "ON CONFLICT (FYear, FPeriod, FAccountID, FCurrencyID) DO UPDATE SET "
      "FDebit = t_Balance.FDebit + excluded.FDebit, FCredit = t_Balance.FCredit + excluded.FCredit, "
      "FDebitFor = t_Balance.FDebitFor + excluded.FDebitFor, FCreditFor = t_Balance.FCreditFor + excluded.FCreditFor");
  stmt->Bind(1, Variant(sign));
  stmt->Bind(2, Variant(id));
  stmt->Step();
}

std::vector<BalanceLine> ReadTrialBalance(store::Connection& ledger, int32_t year, int32_t period) {
  // Every account of the chart, for the tree and the names.
  std::map<int32_t, BalanceLine> accounts;
  std::map<int32_t, int32_t> parent_of;
  std::unique_ptr<store::Statement> chart =
      ledger.Prepare("SELECT FAccountID, FNumber, FName, FLevel, FDetail, FParentID FROM t_Account");
  while (chart->Step()) {
    BalanceLine line;
    line.account_id = CLng(chart->Column(0));
    line.number = CStr(chart->Column(1));
    line.name = CStr(chart->Column(2));
    line.level = CLng(chart->Column(3));
    line.detail = CLng(chart->Column(4)) != 0;
    parent_of[line.account_id] = CLng(chart->Column(5));
    accounts.emplace(line.account_id, std::move(line));
  }

  // The figures of the accounts that hold amounts, added to their parents.
  std::map<int32_t, Figures> figures;
  std::unique_ptr<store::Statement> sums = ledger.Prepare(
      "SELECT FAccountID, SUM(CASE WHEN FPeriod < ?2 THEN FDebit - FCredit ELSE 0 END), "
      "SUM(CASE WHEN FPeriod = ?2 THEN FDebit ELSE 0 END), SUM(CASE WHEN FPeriod = ?2 THEN FCredit ELSE 0 END) "
      "FROM t_Balance WHERE FYear = ?1 AND FPeriod <= ?2 GROUP BY FAccountID");
  sums->Bind(1, Variant(year));
  sums->Bind(2, Variant(period));
  while (sums->Step()) {
    const Figures own{AmountOf(sums->Column(1)), AmountOf(sums->Column(2)), AmountOf(sums->Column(3))};
    for (int32_t account = CLng(sums->Column(0)); account != 0 && accounts.count(account) != 0;) {
      Add(figures[account], own);
      const int32_t parent = parent_of[account];
      account = parent == account ? 0 : parent;
    }
  }

  std::vector<BalanceLine> lines;
  for (const auto& [id, sum] : figures) {
    BalanceLine line = accounts.at(id);
    line.opening = sum.opening;
    line.debit = sum.debit;
    line.credit = sum.credit;
    line.closing = AddAmounts(AddAmounts(sum.opening, sum.debit, "the closing balance"),
                              Currency{-sum.credit.scaled}, "the closing balance");
    if (line.opening.scaled == 0 && line.debit.scaled == 0 && line.credit.scaled == 0) continue;
    lines.push_back(std::move(line));
  }
  std::sort(lines.begin(), lines.end(),
            [](const BalanceLine& a, const BalanceLine& b) { return a.number < b.number; });
  return lines;
}

}  // namespace qxcgl::books
