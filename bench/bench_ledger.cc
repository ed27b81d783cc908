/*
 * Builds the shared benchmark ledger once. It creates the ledger file in a temporary directory,
 * fills t_Account with 100,000 rows by a recursive SQL insert, and keeps the props string that
 * component calls pass first.
 */
#include "bench_ledger.h"



#include "qxcgl/ledger.h"
#include "store/ledger.h"
#include "suite/data/ledger_schema.h"

namespace qxcgl::bench {
namespace {

// 1,000 top accounts 1000..1999, each with sub-accounts <top>01..<top>99,
// their tree fields as the server keeps them.
constexpr const char* kFill = R"sql(
WITH RECURSIVE top(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM top WHERE i < 999),
     sub(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM sub WHERE j < 99)
INSERT INTO t_Account (FAccountID, FNumber, FName, FFullName, FLevel, FDetail, FParentID,
                       FRootID, FGroupID, FDC, FHelperCode, FIsCash, FCurrencyID)
SELECT i * 100 + j + 1,
       CASE j WHEN 0 THEN printf('%04d', 1000 + i) ELSE printf('%04d%02d', 1000 + i, j) END,
       CASE j WHEN 0 THEN '科目' || i ELSE '明细' || j END,
       CASE j WHEN 0 THEN '科目' || i ELSE '科目' || i || '_明细' || j END,
       CASE j WHEN 0 THEN 1 ELSE 2 END,
       j <> 0,
       CASE j WHEN 0 THEN 0 ELSE i * 100 + 1 END,
       i * 100 + 1,
       1 + i % 6, CASE i % 2 WHEN 0 THEN 1 ELSE -1 END, printf('KM%d', i * 100 + j),
       j = 1, 1 + j % 4
FROM top, sub;
)sql";

}  // namespace

// dir_ is declared before path_, so the directory already exists when path_ is built from it.
BenchLedger::BenchLedger() : dir_("qxcgl-bench"), path_(dir_.File("bench.db")) {
  CreateLedger(path_, "Bench");
  // Each pair (i, j) of kFill becomes one row; for example, i=3, j=5 gives FAccountID 306, FNumber
  // 100305, FParentID 301 and FLevel 2.
  store::OpenLedger(path_, data::LedgerMigrations())->Exec(kFill);
  props_ = LedgerPropsString(path_, "bench", "CHS");
}

// A function-local static is built on the first call only, and destroyed at exit, which then
// removes the directory.
const BenchLedger& BenchLedger::Get() {
  static const BenchLedger ledger;
  return ledger;
}

}  // namespace qxcgl::bench
