/*
 * Reads, for one item class, each account and item pair's balance before the given period and its
 * debits and credits within it, from posted, undeleted voucher lines. The class is first found by
 * number with case ignored, and an unknown number raises err::kInvalidCall. One query then sums
 * the lines up to and including the period on accounts linked to the class. Lines without a detail
 * of that class fall under an empty item. Closing balances are worked out here, row by row.
 */
#include "suite/books/item_balances.h"

#include <memory>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "suite/books/balances.h"
#include "suite/books/voucher_values.h"

namespace qxcgl::books {

std::vector<ItemBalanceLine> ReadItemBalances(store::Connection& ledger, const std::string& item_class, int32_t year,
                                              int32_t period) {
  std::unique_ptr<store::Statement> found =
      ledger.Prepare("SELECT FItemClassID FROM t_ItemClass WHERE FNumber = ? COLLATE NOCASE");
  found->Bind(1, Variant(item_class));
  if (!found->Step()) Raise(err::kInvalidCall, "there is no item class " + item_class);
  const Variant class_id = found->Column(0);

  // Every posted line up to the period on an account the class analyses,
  // with its item of the class (Null when it carries none).
  std::unique_ptr<store::Statement> sums = ledger.Prepare(
      "WITH lines AS ("
      "  SELECT v.FYear, v.FPeriod, e.FAccountID, e.FDC, e.FAmount, d.FItemID FROM t_VoucherEntry e "
      "  JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID "
      "  JOIN t_AccountItem ai ON ai.FAccountID = e.FAccountID AND ai.FItemClassID = ?1 "
      "  LEFT JOIN t_VoucherDetail d ON d.FEntryID = e.FEntryID AND d.FItemClassID = ?1 "
      "  WHERE v.FPosted = 1 AND v.FDeleted = 0 AND (v.FYear < ?2 OR (v.FYear = ?2 AND v.FPeriod <= ?3))) "
      "SELECT a.FNumber, a.FName, a.FLevel, coalesce(i.FNumber, ''), coalesce(i.FName, ''), "
      "SUM(CASE WHEN l.FYear = ?2 AND l.FPeriod = ?3 THEN 0 WHEN l.FDC = 1 THEN l.FAmount ELSE -l.FAmount END), "
      "SUM(CASE WHEN l.FYear = ?2 AND l.FPeriod = ?3 AND l.FDC = 1 THEN l.FAmount ELSE 0 END), "
      "SUM(CASE WHEN l.FYear = ?2 AND l.FPeriod = ?3 AND l.FDC = 0 THEN l.FAmount ELSE 0 END) "
      "FROM lines l JOIN t_Account a ON a.FAccountID = l.FAccountID LEFT JOIN t_Item i ON i.FItemID = l.FItemID "
      "GROUP BY a.FAccountID, l.FItemID, i.FItemID ORDER BY a.FNumber, i.FNumber IS NULL, i.FNumber");
  // ?1 appears in both the account join and the detail join, so this one bind serves both.
  sums->Bind(1, class_id);
  sums->Bind(2, Variant(year));
  sums->Bind(3, Variant(period));
  // Rows arrive by account number, then numbered items by number, then the line without an item
  // last, since i.FNumber IS NULL sorts false before true.
  std::vector<ItemBalanceLine> lines;
  while (sums->Step()) {
    ItemBalanceLine line{CStr(sums->Column(0)), CStr(sums->Column(1)),   CLng(sums->Column(2)),
                         CStr(sums->Column(3)), CStr(sums->Column(4)),   AmountOf(sums->Column(5)),
                         AmountOf(sums->Column(6)), AmountOf(sums->Column(7)), Currency{}};
    // Closing is opening plus debit minus credit: for example, opening 100, debit 30 and credit 50
    // give 80.
    line.closing = AddAmounts(AddAmounts(line.opening, line.debit, "the closing balance"),
                              Currency{-line.credit.scaled}, "the closing balance");
    // A pair whose earlier lines net to zero and which has no movement in the period is left out.
    if (line.opening.scaled == 0 && line.debit.scaled == 0 && line.credit.scaled == 0) continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace qxcgl::books
