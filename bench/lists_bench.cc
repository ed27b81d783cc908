// The other lists that share the accounts' list machinery, at scale: 20,000
// currencies (QXCGL.CurrencySet), 100,000 items (QXCGL.ItemSet, all item
// classes) and 20,000 vouchers (QXCGL.VoucherSet), each listed through its
// Info component and enumerated through its set beside a raw SQLite scan
// of the same rows into Variants (list_benchmarks.h), and the memory of
// each loaded list.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_directory.h"
#include "list_benchmarks.h"
#include "qxcgl/currency_set.h"
#include "qxcgl/item_set.h"
#include "qxcgl/ledger.h"
#include "qxcgl/voucher_set.h"
#include "ratio_reporter.h"
#include "store/ledger.h"
#include "suite/books/voucher_kinds.h"
#include "suite/data/currency_components.h"
#include "suite/data/ledger_schema.h"
#include "suite/refdata/item_components.h"

namespace qxcgl::bench {
namespace {

// The rows of each list after kFill.
constexpr int kCurrencies = 20000;  // the ledger's four and 19,996 more
constexpr int kItems = 100000;      // 10 classes of 100 top items with 99 sub-items each
constexpr int kVouchers = 20000;    // 2,000 in each of the periods 1 to 10 of 2026

// The records as the server keeps them: valid references; currency codes of
// three of A-Z, 0-9 and _; item trees with their levels, parents, detail
// flags and full names; vouchers numbered per period, every other one
// checked by a second user, their totals those of their two lines (a debit
// on cash, a credit on revenue).
constexpr const char* kFill = R"sql(
INSERT INTO t_Account (FAccountID, FNumber, FName, FFullName, FGroupID, FDC, FHelperCode, FIsCash)
VALUES (1, '1001', '库存现金', '库存现金', 1, 1, 'KCXJ', 1),
       (2, '6001', '主营业务收入', '主营业务收入', 5, -1, 'ZYYWSR', 0);
INSERT INTO t_User (FUserID, FName) VALUES ((SELECT MAX(FUserID) + 1 FROM t_User), 'checker');

WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 37 * 37 * 37 - 1),
     code(i, c) AS (SELECT i, substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_', i / 1369 + 1, 1) ||
                              substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_', i / 37 % 37 + 1, 1) ||
                              substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_', i % 37 + 1, 1) FROM n)
INSERT INTO t_Currency (FNumber, FName, FExchangeRate, FScale)
SELECT c, '货币' || c, 0.01 + i % 1000 / 100.0, 2 FROM code
WHERE c NOT IN (SELECT FNumber FROM t_Currency) ORDER BY i LIMIT 20000 - (SELECT COUNT(*) FROM t_Currency);

WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9)
INSERT INTO t_ItemClass (FItemClassID, FNumber, FName) SELECT 3001 + i, printf('%02d', i + 1), '核算类别' || i FROM n;

WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999),
     item(i, class, top, sub) AS (SELECT i, 3001 + i / 10000, i / 100 % 100, i % 100 FROM n)
INSERT INTO t_Item (FItemID, FItemClassID, FNumber, FName, FFullName, FParentID, FLevel, FDetail, FHelpCode)
SELECT i + 1, class,
       CASE sub WHEN 0 THEN printf('%03d', 100 + top) ELSE printf('%03d%02d', 100 + top, sub) END,
       CASE sub WHEN 0 THEN '项目' || top ELSE '明细' || sub END,
       CASE sub WHEN 0 THEN '项目' || top ELSE '项目' || top || '_明细' || sub END,
       CASE sub WHEN 0 THEN 0 ELSE i - sub + 1 END,
       CASE sub WHEN 0 THEN 1 ELSE 2 END, sub <> 0, printf('XM%d', i)
FROM item;

WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999),
     v(i, period, number, date) AS (
       SELECT i, 1 + i / 2000, 1 + i % 2000,
              julianday(printf('2026-%02d-%02d', 1 + i / 2000, 1 + i % 28)) - julianday('1899-12-30') FROM n)
INSERT INTO t_Voucher (FVoucherID, FYear, FPeriod, FGroupID, FNumber, FDate, FTransDate, FExplanation,
                       FAttachments, FSerialNum, FChecked, FPreparerID, FCheckerID, FDebitTotal, FCreditTotal)
SELECT i + 1, 2026, period, 1, number, date, date, '销售收款' || i, i % 3, i + 1, i % 2,
       (SELECT FUserID FROM t_User WHERE FName = 'bench'),
       CASE i % 2 WHEN 1 THEN (SELECT FUserID FROM t_User WHERE FName = 'checker') ELSE -1 END,
       (100 + i % 900) * 10000, (100 + i % 900) * 10000
FROM v;
INSERT INTO t_VoucherEntry (FVoucherID, FEntry, FExplanation, FAccountID, FCurrencyID, FExchangeRate, FDC,
                            FAmount, FAmountFor)
SELECT FVoucherID, line.e, FExplanation, line.e, 1, 1, line.e = 1, FDebitTotal, FDebitTotal
FROM t_Voucher, (SELECT 1 AS e UNION ALL SELECT 2) AS line;
)sql";

const std::string& Ledger() {
  static const BenchDirectory dir("qxcgl-lbench");
  static const std::string path = [] {
    const std::string file = dir.File("bench.db");
    CreateLedger(file, "Bench", false, 2026, "Bench", "bench");
    store::OpenLedger(file, data::LedgerMigrations())->Exec(kFill);
    return file;
  }();
  return path;
}

template <class Set>
std::shared_ptr<Collection> NewSet() {
  return Set::New();
}

// Each list as its set's Refresh calls GetList: the collections' common
// (ListOptions, Filter, Sort), and for items the class first (0: every
// class) and the Parameters last.
std::vector<ListCase> Lists() {
  return {
      {.noun = "Currency",
       .kind = &data::CurrencyKind(),
       .info_prog_id = "QXSGLCurrency.CurrencyInfo",
       .list_args = {Variant(0), Variant(""), Variant("")},
       .new_set = NewSet<CurrencySet>,
       .ledger = Ledger,
       .rows = kCurrencies},
      {.noun = "Item",
       .kind = &refdata::ItemKind(),
       .info_prog_id = "QXSGLItem.ItemInfo",
       .list_args = {Variant(0), Variant(0), Variant(""), Variant(""), Variant::Nothing()},
       .new_set = NewSet<ItemSet>,
       .ledger = Ledger,
       .rows = kItems},
      {.noun = "Voucher",
       .kind = &books::VoucherKind(),
       .info_prog_id = "QXSGLVoucher.VoucherInfo",
       .list_args = {Variant(0), Variant(""), Variant("")},
       .new_set = NewSet<VoucherSet>,
       .ledger = Ledger,
       .rows = kVouchers},
  };
}

}  // namespace
}  // namespace qxcgl::bench

int main(int argc, char** argv) {
  // Keep freed memory in the heap, as accounts_bench does: page faults on
  // getting it back from the kernel would outweigh the work measured.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const std::vector<qxcgl::bench::ListCase> lists = qxcgl::bench::Lists();
  for (const qxcgl::bench::ListCase& list : lists) qxcgl::bench::RegisterListBenchmarks(list);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qxcgl::bench::Ledger();
  qxcgl::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::vector<qxcgl::bench::Comparison> comparisons;
  for (const qxcgl::bench::ListCase& list : lists) {
    for (qxcgl::bench::Comparison& c : qxcgl::bench::ListComparisons(list.noun, 1.2)) comparisons.push_back(c);
  }
  reporter.PrintRatios(comparisons);
  reporter.PrintFootprints(2.0);
  benchmark::Shutdown();
  return 0;
}
