/*
 * Builds the multi-column ledger report of one layout for one period. ReadLayout finds the layout
 * by name, ignoring case, and fills the report heading. ReadColumns lists the layout's columns in
 * FPosition order and maps each (account, side) to a column index. ReadLedgerReport then works
 * over the tree of accounts under the layout's account. The opening balance sums that tree's
 * balances of the year's earlier periods. Posted, undeleted lines of periods 1 through the
 * requested one feed the year totals; only the requested period's lines feed the period totals,
 * the running balance and the report lines. A line's amount goes to the column of its account, or
 * of its nearest parent that has one for its side.
 */
#include "suite/books/ledger_report.h"

#include <map>
#include <memory>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "suite/books/balances.h"
#include "suite/books/voucher_values.h"

namespace qxcgl::books {
namespace {

// The account ?1 and every account under it, as the table `under`.
constexpr const char* kUnder =
    "WITH RECURSIVE under(id, parent) AS ("
    "  SELECT FAccountID, FParentID FROM t_Account WHERE FAccountID = ?1 "
    "  UNION SELECT a.FAccountID, a.FParentID FROM t_Account a JOIN under ON a.FParentID = under.id) ";

// The new sum replaces `sum` only when AddAmounts returns, and `what` names the total in the error
// it raises, so a raise leaves `sum` unchanged.
void Add(Currency& sum, Currency amount, const char* what) { sum = AddAmounts(sum, amount, what); }

// Adds one line's amount to totals: to its side and to its column (-1:
// none).
void Add(LedgerAmounts& totals, int32_t dc, Currency amount, int column) {
  // Any side other than 1 counts as credit.
  Add(dc == 1 ? totals.debit : totals.credit, amount, "the ledger's totals");
  // `column` indexes totals.columns, so that vector must already hold one amount per layout
  // column; ReadLedgerReport sizes every totals and every line's amounts to no_columns before any
  // Add.
  if (column >= 0) Add(totals.columns[static_cast<size_t>(column)], amount, "the ledger's column totals");
}

// The layout's own identifier, used to find its columns, and the account it names, the root of the
// account tree the report covers.
struct Layout {
  int32_t id = 0;
  int32_t account_id = 0;
};

// Raises err::kInvalidCall when no layout matches. The report takes the name as the ledger spells
// it, so asking for "cash" can report "Cash".
Layout ReadLayout(store::Connection& ledger, const std::string& name, MultiColumnLedgerReport& report) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      "SELECT FLedgerID, FLedgerName, FAccountID, FAccountNumber, FAccountName FROM v_MultiLedger "
      "WHERE FLedgerName = ?1 COLLATE NOCASE");
  stmt->Bind(1, Variant(name));
  if (!stmt->Step()) Raise(err::kInvalidCall, "there is no multi-column ledger named " + name);
  report.name = CStr(stmt->Column(1));
  report.account_number = CStr(stmt->Column(3));
  report.account_name = CStr(stmt->Column(4));
  return {CLng(stmt->Column(0)), CLng(stmt->Column(2))};
}

// The columns of the layout, and the column of each (account, side); the
// first column wins where two name the same account and side.
std::map<std::pair<int32_t, int32_t>, int> ReadColumns(store::Connection& ledger, int32_t layout,
                                                       MultiColumnLedgerReport& report) {
  // Keyed by (account identifier, side), the pair a voucher line carries.
  std::map<std::pair<int32_t, int32_t>, int> column_of;
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      "SELECT FColumnName, FAccountID, FAccountNumber, FDC FROM v_MultiColumn WHERE FLedgerID = ?1 "
      "ORDER BY FPosition");
  stmt->Bind(1, Variant(layout));
  while (stmt->Step()) {
    const int32_t dc = CLng(stmt->Column(3));
    // emplace keeps an existing key. Where two columns name the same account and side, the first
    // in FPosition order keeps the mapping; the later one still appears in report.columns, but its
    // totals stay zero.
    column_of.emplace(std::pair{CLng(stmt->Column(1)), dc}, static_cast<int>(report.columns.size()));
    report.columns.push_back({CStr(stmt->Column(0)), CStr(stmt->Column(2)), dc});
  }
  return column_of;
}

}  // namespace

MultiColumnLedgerReport ReadLedgerReport(store::Connection& ledger, const std::string& name, int32_t year,
                                         int32_t period) {
  MultiColumnLedgerReport report;
  report.year = year;
  report.period = period;
  const Layout layout = ReadLayout(ledger, name, report);
  const std::map<std::pair<int32_t, int32_t>, int> column_of = ReadColumns(ledger, layout.id, report);
  // One zero per column. It is copied into both totals and into each line, so every index
  // column_of yields is in range.
  const std::vector<Currency> no_columns(report.columns.size());
  report.period_total.columns = report.year_total.columns = no_columns;

  // Maps each account of the tree to its parent. The root maps to its own parent, which lies
  // outside the tree.
  std::map<int32_t, int32_t> parent_of;
  std::unique_ptr<store::Statement> tree = ledger.Prepare(std::string(kUnder) + "SELECT id, parent FROM under");
  tree->Bind(1, Variant(layout.account_id));
  while (tree->Step()) parent_of[CLng(tree->Column(0))] = CLng(tree->Column(1));
  // The column a line of `account` on side dc goes to: that of the account
  // itself or of its nearest parent under the layout's account; -1: none.
  const auto column = [&](int32_t account, int32_t dc) {
    for (;;) {
      auto found = column_of.find({account, dc});
      if (found != column_of.end()) return found->second;
      // The walk stops at the layout's account, so columns of accounts above it are never used.
      // Example: a debit line on account 1002.01, with a debit column only for 1002, climbs once
      // and gets 1002's column. With no column on the way it returns -1, and the amount counts
      // only in the side totals.
      if (account == layout.account_id || parent_of.count(account) == 0) return -1;
      account = parent_of[account];
    }
  };

  // Periods before `period`, from 0 on, so opening balances stored in period 0 are included.
  std::unique_ptr<store::Statement> opening = ledger.Prepare(
      std::string(kUnder) +
      "SELECT SUM(FDebit - FCredit) FROM t_Balance WHERE FYear = ?2 AND FPeriod < ?3 "
      "AND FAccountID IN (SELECT id FROM under)");
  opening->Bind(1, Variant(layout.account_id));
  opening->Bind(2, Variant(year));
  opening->Bind(3, Variant(period));
  if (opening->Step()) report.opening = AmountOf(opening->Column(0));

  // The explanation falls back in order: the line's own, then the voucher's, then the first
  // non-empty one among the voucher's lines by FEntry, else "".
  std::unique_ptr<store::Statement> lines = ledger.Prepare(
      std::string(kUnder) +
      "SELECT v.FPeriod, v.FDate, g.FName, v.FNumber, v.FVoucherID, e.FAccountID, a.FNumber, "
      "COALESCE(NULLIF(e.FExplanation, ''), NULLIF(v.FExplanation, ''), (SELECT f.FExplanation FROM t_VoucherEntry f "
      "  WHERE f.FVoucherID = v.FVoucherID AND f.FExplanation <> '' ORDER BY f.FEntry LIMIT 1), ''), "
      "e.FDC, e.FAmount "
      "FROM t_VoucherEntry e JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID "
      "JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID JOIN t_Account a ON a.FAccountID = e.FAccountID "
      "WHERE v.FYear = ?2 AND v.FPeriod BETWEEN 1 AND ?3 AND v.FPosted = 1 AND v.FDeleted = 0 "
      "AND e.FAccountID IN (SELECT id FROM under) "
      "ORDER BY v.FDate, v.FGroupID, v.FNumber, e.FEntry");
  lines->Bind(1, Variant(layout.account_id));
  lines->Bind(2, Variant(year));
  lines->Bind(3, Variant(period));
  // Starts at the opening and moves by debit minus credit, only for lines of the requested period.
  Currency balance = report.opening;
  while (lines->Step()) {
    const int32_t dc = CLng(lines->Column(8));
    const Currency amount = AmountOf(lines->Column(9));
    const int spread = column(CLng(lines->Column(5)), dc);
    // Every selected line counts here, so year_total runs from period 1 through `period`.
    Add(report.year_total, dc, amount, spread);
    // Lines of earlier periods stop here; the opening already holds them through t_Balance.
    if (CLng(lines->Column(0)) != period) continue;
    Add(report.period_total, dc, amount, spread);
    // Example: opening 100, then a debit of 30 and a credit of 50, give line balances of 130 and
    // 80.
    Add(balance, dc == 1 ? amount : Currency{-amount.scaled}, "the ledger's balance");
    LedgerReportLine line;
    line.date = CDate(lines->Column(1));
    // The group name and number, e.g. group "Pay" number 12 gives "Pay-12".
    line.voucher = CStr(lines->Column(2)) + "-" + CStr(lines->Column(3));
    line.voucher_id = CLng(lines->Column(4));
    line.account_number = CStr(lines->Column(6));
    line.explanation = CStr(lines->Column(7));
    // A line's own amounts show its amount on one side and in at most one column.
    line.amounts.columns = no_columns;
    Add(line.amounts, dc, amount, spread);
    line.balance = balance;
    report.lines.push_back(std::move(line));
  }
  // With no lines in the period, the closing equals the opening.
  report.closing = balance;
  return report;
}

}  // namespace qxcgl::books
