/*
 * Collects one readable sentence for each inconsistency found in a ledger, running its checks in a
 * fixed order and changing nothing. Every check is a single query run through Collect, whose
 * describe callback turns each selected row into a sentence, or drops it by returning an empty
 * string. FindLedgerFaults first runs store-level checks, on SQLite only. It then checks the
 * vouchers: their balance, closed periods, currencies, orphaned lines and details, and the balance
 * table against the posted lines. Last comes FindChartFaults, which needs the current period that
 * FindLedgerFaults read. All faults come back together, and an empty vector means every check
 * found nothing.
 */
#include "suite/books/ledger_check.h"

#include <memory>

#include "qxcgl/convert.h"
#include "suite/books/carry_forward.h"
#include "suite/books/voucher_rules.h"
#include "suite/books/voucher_values.h"
#include "suite/data/record_kind.h"

namespace qxcgl::books {
namespace {

// Each row the query selects is a fault that describe turns into its
// sentence, unless the sentence is empty.
template <class Describe>
void Collect(store::Connection& ledger, std::string_view sql, std::vector<std::string>& faults,
             Describe describe, const std::vector<Variant>& params = {}) {
  // The params are bound in vector order, and the queries below number their placeholders to
  // match.
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(sql);
  stmt->BindAll(params);
  while (stmt->Step()) {
    if (std::string fault = describe(*stmt); !fault.empty()) faults.push_back(std::move(fault));
  }
}

std::string Text(const store::Statement& row, int column) { return CStr(row.Column(column)); }
// Reads a stored amount column as a Currency and formats it for the sentence.
std::string Amount(const store::Statement& row, int column) {
  return AmountText(store::StoredAmount(row.Column(column)));
}

// A voucher's key as messages give it, "YEAR/PERIOD/GROUP/NUMBER", of
// t_Voucher v joined to its t_VoucherGroup g.
constexpr std::string_view kVoucherKey =
    "v.FYear || '/' || v.FPeriod || '/' || COALESCE(g.FName, CAST(v.FGroupID AS TEXT)) || '/' || v.FNumber";

// The posted lines summed as the balances should hold them, and the
// balances as they are, per year, period (1 and up), account and currency.
constexpr std::string_view kBalanceDifferences = R"sql(
WITH posted AS (
  SELECT v.FYear AS y, v.FPeriod AS p, e.FAccountID AS a, e.FCurrencyID AS c,
         SUM(CASE WHEN e.FDC = 1 THEN e.FAmount ELSE 0 END) AS d,
         SUM(CASE WHEN e.FDC = 0 THEN e.FAmount ELSE 0 END) AS k
  FROM t_VoucherEntry e JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID
  WHERE v.FPosted = 1 AND v.FDeleted = 0
  GROUP BY 1, 2, 3, 4),
kept AS (
  SELECT FYear AS y, FPeriod AS p, FAccountID AS a, FCurrencyID AS c, FDebit AS d, FCredit AS k
  FROM t_Balance WHERE FPeriod > 0),
differing AS (
  SELECT y, p, a, c FROM (SELECT * FROM posted WHERE d <> 0 OR k <> 0
                          EXCEPT SELECT * FROM kept WHERE d <> 0 OR k <> 0) AS missing
  UNION
  SELECT y, p, a, c FROM (SELECT * FROM kept WHERE d <> 0 OR k <> 0
                          EXCEPT SELECT * FROM posted WHERE d <> 0 OR k <> 0) AS extra)
SELECT f.y, f.p, COALESCE(t.FNumber, CAST(f.a AS TEXT)), COALESCE(r.FNumber, CAST(f.c AS TEXT))
FROM differing f
LEFT JOIN t_Account t ON t.FAccountID = f.a
LEFT JOIN t_Currency r ON r.FCurrencyID = f.c
ORDER BY 1, 2, 3, 4
)sql";

// What the books owe the chart and the years: amounts only on detail
// accounts, every period's balances balanced, each year opened with the
// closing balances of the year before (but for profit and loss), and no
// profit and loss left in a closed year.
void FindChartFaults(store::Connection& ledger, const CurrentPeriod& current, std::vector<std::string>& faults) {
  // This takes every undeleted voucher, posted or not, whose line names a summary account (FDetail
  // = 0).
  Collect(ledger,
          "SELECT " + std::string(kVoucherKey) + ", e.FEntry, a.FNumber FROM t_VoucherEntry e "
          "JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID LEFT JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID "
          "JOIN t_Account a ON a.FAccountID = e.FAccountID WHERE v.FDeleted = 0 AND a.FDetail = 0 "
          "ORDER BY v.FYear, v.FPeriod, v.FGroupID, v.FNumber, e.FEntry",
          faults, [](const store::Statement& row) {
            return "voucher " + Text(row, 0) + " line " + Text(row, 1) + " names account " + Text(row, 2) +
                   ", which has sub-accounts";
          });
  // DISTINCT merges the rows of different currencies, giving one sentence per summary account and
  // period.
  Collect(ledger,
          "SELECT DISTINCT b.FYear, b.FPeriod, a.FNumber FROM t_Balance b JOIN t_Account a ON a.FAccountID = "
          "b.FAccountID WHERE a.FDetail = 0 AND (b.FDebit <> 0 OR b.FCredit <> 0) ORDER BY 1, 2, 3",
          faults, [](const store::Statement& row) {
            return "account " + Text(row, 2) + " has sub-accounts but holds a balance for " + Text(row, 0) + "/" +
                   Text(row, 1);
          });
  // All accounts and currencies of a period are summed together, and period 0 is included. The
  // describe callback calls period 0 the opening balances, for example "the opening balances of Y
  // do not balance: debits 500, credits 480".
  Collect(ledger,
          "SELECT FYear, FPeriod, SUM(FDebit), SUM(FCredit) FROM t_Balance GROUP BY FYear, FPeriod "
          "HAVING SUM(FDebit) <> SUM(FCredit) ORDER BY 1, 2",
          faults, [](const store::Statement& row) {
            const std::string which = CLng(row.Column(1)) == 0 ? "the opening balances of " + Text(row, 0)
                                                               : "the balances of " + Text(row, 0) + "/" + Text(row, 1);
            return which + " do not balance: debits " + Amount(row, 2) + ", credits " + Amount(row, 3);
          });
  // Years after the first that holds balances, up to the current one, open
  // with what the year before closed with.
  Collect(
      ledger,
      "WITH closing AS (SELECT b.FYear + 1 AS y, b.FAccountID AS a, b.FCurrencyID AS c, "
      "SUM(b.FDebit - b.FCredit) AS n, SUM(b.FDebitFor - b.FCreditFor) AS f FROM t_Balance b "
      "JOIN t_Account t ON t.FAccountID = b.FAccountID WHERE t.FGroupID <> ?2 AND b.FYear < ?1 GROUP BY 1, 2, 3), "
      "opening AS (SELECT FYear AS y, FAccountID AS a, FCurrencyID AS c, SUM(FDebit - FCredit) AS n, "
      "SUM(FDebitFor - FCreditFor) AS f FROM t_Balance WHERE FPeriod = 0 AND FYear <= ?1 "
      "AND FYear > (SELECT MIN(FYear) FROM t_Balance) GROUP BY 1, 2, 3), "
      "differing AS (SELECT y, a FROM (SELECT * FROM closing WHERE n <> 0 OR f <> 0 EXCEPT "
      "SELECT * FROM opening WHERE n <> 0 OR f <> 0) AS missing UNION SELECT y, a FROM (SELECT * FROM opening "
      "WHERE n <> 0 OR f <> 0 EXCEPT SELECT * FROM closing WHERE n <> 0 OR f <> 0) AS extra) "
      "SELECT DISTINCT d.y, COALESCE(t.FNumber, CAST(d.a AS TEXT)) FROM differing d "
      "LEFT JOIN t_Account t ON t.FAccountID = d.a ORDER BY 1, 2",
      faults,
      [](const store::Statement& row) {
        // The closing sums shift each year forward by one (FYear + 1) so they line up with the
        // next year's period 0 rows. Profit and loss accounts are left out of the closing sums
        // only. The first year holding balances is left out of the opening sums, because nothing
        // comes before it. Differences are compared both ways with EXCEPT and reported once per
        // year and account, with the currency dropped.
        return "the opening balance of account " + Text(row, 1) + " in " + Text(row, 0) +
               " differs from its closing balance of the year before";
      },
      {Variant(current.year), Variant(kProfitAndLossClass)});
  // Every year before the current one counts as closed. A profit and loss account is reported when
  // the net of all that year's rows, period 0 included, is not zero.
  Collect(
      ledger,
      "SELECT b.FYear, a.FNumber FROM t_Balance b JOIN t_Account a ON a.FAccountID = b.FAccountID "
      "WHERE b.FYear < ?1 AND a.FGroupID = ?2 GROUP BY b.FYear, a.FNumber "
      "HAVING SUM(b.FDebit - b.FCredit) <> 0 ORDER BY 1, 2",
      faults,
      [](const store::Statement& row) {
        return "account " + Text(row, 1) + " of profit and loss holds a balance at the end of " + Text(row, 0) +
               ", a closed year: it was not carried forward";
      },
      {Variant(current.year), Variant(kProfitAndLossClass)});
}

}  // namespace

std::vector<std::string> FindLedgerFaults(store::Connection& ledger) {
  std::vector<std::string> faults;
  // A server keeps its own pages and enforces its foreign keys as it
  // writes; a ledger file is checked here.
  if (ledger.dialect() == store::SqlDialect::kSqlite) {
    Collect(ledger, "PRAGMA integrity_check", faults, [](const store::Statement& row) {
      return "the store: " + Text(row, 0);
    });
    // A sound file makes integrity_check return the single row "ok". That lone sentence is removed
    // here, before foreign_key_check can add anything, because the size test only holds while it
    // is the only entry.
    if (faults.size() == 1 && faults.front() == "the store: ok") faults.clear();
    // foreign_key_check rows hold the referring table in column 0 and the referred table in column
    // 2.
    Collect(ledger, "PRAGMA foreign_key_check", faults, [](const store::Statement& row) {
      return "the store: a row of " + Text(row, 0) + " names a missing row of " + Text(row, 2);
    });
  }
  // A voucher is reported when it has fewer than two lines, when its debits and credits differ, or
  // when either sum differs from the totals stored on it. The LEFT JOIN with COALESCE lets a
  // voucher without lines through as 0 lines with zero sums. The group is part of GROUP BY because
  // its name feeds the key.
  Collect(ledger,
          "SELECT " + std::string(kVoucherKey) + ", COUNT(e.FEntryID), "
          "COALESCE(SUM(CASE WHEN e.FDC = 1 THEN e.FAmount ELSE 0 END), 0), "
          "COALESCE(SUM(CASE WHEN e.FDC = 0 THEN e.FAmount ELSE 0 END), 0), v.FDebitTotal, v.FCreditTotal "
          "FROM t_Voucher v LEFT JOIN t_VoucherEntry e ON e.FVoucherID = v.FVoucherID "
          "LEFT JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID WHERE v.FDeleted = 0 "
          "GROUP BY v.FVoucherID, g.FGroupID HAVING COUNT(e.FEntryID) < 2 "
          "OR COALESCE(SUM(CASE WHEN e.FDC = 1 THEN e.FAmount ELSE -e.FAmount END), 0) <> 0 "
          "OR COALESCE(SUM(CASE WHEN e.FDC = 1 THEN e.FAmount ELSE 0 END), 0) <> v.FDebitTotal "
          "OR COALESCE(SUM(CASE WHEN e.FDC = 0 THEN e.FAmount ELSE 0 END), 0) <> v.FCreditTotal "
          "ORDER BY v.FYear, v.FPeriod, v.FGroupID, v.FNumber",
          faults, [](const store::Statement& row) {
            return "voucher " + Text(row, 0) + " does not balance: " + Text(row, 1) + " lines, debits " +
                   Amount(row, 2) + ", credits " + Amount(row, 3) + " (its stored totals " + Amount(row, 4) +
                   " and " + Amount(row, 5) + ")";
          });
  // Read once; both the closed-period check and FindChartFaults use it.
  const CurrentPeriod current = ReadCurrentPeriod(ledger);
  // A period is closed when it lies before the current one: any earlier year, or an earlier period
  // of the current year. FChecked chooses between the two wordings.
  Collect(
      ledger,
      "SELECT " + std::string(kVoucherKey) + ", v.FChecked FROM t_Voucher v "
      "LEFT JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID "
      "WHERE v.FDeleted = 0 AND v.FPosted = 0 AND (v.FYear < ?1 OR (v.FYear = ?1 AND v.FPeriod < ?2)) "
      "ORDER BY v.FYear, v.FPeriod, v.FGroupID, v.FNumber",
      faults,
      [](const store::Statement& row) {
        return "voucher " + Text(row, 0) + " lies in a closed period but is not " +
               (CLng(row.Column(1)) != 0 ? "posted" : "checked nor posted");
      },
      {Variant(current.year), Variant(current.period)});
  // This selects lines in a non-base currency, and lines whose account is tied to a currency other
  // than the line's (k joins only then). Column 3 is set only in that second case.
  Collect(ledger,
          "SELECT " + std::string(kVoucherKey) + ", e.FEntry, a.FNumber, k.FNumber, c.FNumber, c.FIsBase, "
          "c.FOperator, e.FAmount, e.FAmountFor, e.FExchangeRate "
          "FROM t_VoucherEntry e JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID "
          "LEFT JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID "
          "JOIN t_Account a ON a.FAccountID = e.FAccountID JOIN t_Currency c ON c.FCurrencyID = e.FCurrencyID "
          "LEFT JOIN t_Currency k ON k.FCurrencyID = a.FCurrencyID AND a.FCurrencyID <> e.FCurrencyID "
          "WHERE v.FDeleted = 0 AND (c.FIsBase = 0 OR k.FCurrencyID IS NOT NULL) "
          "ORDER BY v.FYear, v.FPeriod, v.FGroupID, v.FNumber, e.FEntry",
          faults, [](const store::Statement& row) -> std::string {
            const std::string line = "voucher " + Text(row, 0) + " line " + Text(row, 1);
            const std::string code = Text(row, 4);
            // A tie to another currency is reported outright, without comparing amounts.
            if (!row.Column(3).IsNull()) {
              return line + ": account " + Text(row, 2) + " keeps its amounts in " + Text(row, 3) +
                     " only, not in " + code;
            }
            const Currency amount = store::StoredAmount(row.Column(7));
            const Currency foreign = store::StoredAmount(row.Column(8));
            const double rate = CDbl(row.Column(9));
            // The foreign amount, converted by the line's rate and the currency's operator, must
            // equal the base amount exactly; when it does, the empty string drops the row.
            if (BaseAmountOf(foreign, rate, Text(row, 6)) == amount) return "";
            return line + ": " + AmountText(foreign) + " " + code + " at the rate " + CStr(Variant(rate)) +
                   " do not come to its " + AmountText(amount) + " in the base currency";
          });
  // This finds lines whose voucher row is gone entirely, which is different from a voucher marked
  // deleted.
  Collect(ledger,
          "SELECT e.FEntryID, e.FVoucherID FROM t_VoucherEntry e "
          "WHERE NOT EXISTS (SELECT 1 FROM t_Voucher v WHERE v.FVoucherID = e.FVoucherID) ORDER BY 1",
          faults, [](const store::Statement& row) {
            return "line " + Text(row, 0) + " belongs to no voucher (its voucher " + Text(row, 1) + " is missing)";
          });
  Collect(ledger,
          "SELECT d.FDetailRowID FROM t_VoucherDetail d "
          "WHERE NOT EXISTS (SELECT 1 FROM t_VoucherEntry e WHERE e.FEntryID = d.FEntryID) ORDER BY 1",
          faults, [](const store::Statement& row) { return "detail " + Text(row, 0) + " belongs to no line"; });
  // Both directions are compared, so a posted sum missing from t_Balance and a t_Balance row no
  // posted line explains are each reported. All-zero rows are removed from both sides, and period
  // 0 rows never count as kept.
  Collect(ledger, kBalanceDifferences, faults, [](const store::Statement& row) {
    return "the balance of account " + Text(row, 2) + " in " + Text(row, 3) + " for " + Text(row, 0) + "/" +
           Text(row, 1) + " differs from the sum of its posted lines";
  });
  // The chart checks run after every voucher check, so their sentences come last.
  FindChartFaults(ledger, current, faults);
  return faults;
}

}  // namespace qxcgl::books
