// The chart of accounts at scale: listing 100,000 accounts through the Info
// component and enumerating them through QXCGL.AccountSet, each beside a raw
// SQLite scan of the same rows into Variants; and the throughput of Create.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "bench_ledger.h"
#include "qxcgl/account_set.h"
#include "qxcgl/create.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/enumerator.h"
#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"
#include "qxcgl/recordset.h"
#include "ratio_reporter.h"
#include "raw_column.h"
#include "store/connection.h"
#include "suite/data/account_components.h"

namespace qxcgl::bench {
namespace {

// The statement the Info component runs for an unfiltered list.
std::string ListSql() {
  std::string sql = "SELECT ";
  for (const std::string& column : data::AccountKind().readable().names()) {
    if (sql.size() > 7) sql += ", ";
    sql += store::QuoteIdentifier(column);
  }
  return sql + " FROM \"v_Account\" ORDER BY \"FNumber\" ASC";
}

// The baseline: the same rows read with the SQLite API into Variants.
void BM_RawScan(benchmark::State& state) {
  const std::string sql = ListSql();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(BenchLedger::Get().path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot open the bench ledger");
  }
  auto scan = [&] {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    const int count = sqlite3_column_count(stmt);
    std::vector<std::vector<Variant>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<Variant>& row = rows.emplace_back();
      row.reserve(count);
      for (int i = 0; i < count; ++i) row.push_back(RawColumn(stmt, i));
    }
    sqlite3_finalize(stmt);
    return rows;
  };
  // One pass unmeasured: the components' pooled connections are warm too.
  scan();
  for (auto _ : state) {
    std::vector<std::vector<Variant>> rows = scan();
    if (rows.size() != kAccounts) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kAccounts);
}
BENCHMARK(BM_RawScan)->Unit(benchmark::kMillisecond);

// GetList as AccountSet.Refresh calls it, then every field of every row.
void BM_GetList(benchmark::State& state) {
  Initialize();
  const Variant info(CreateObject("QXSGLAccount.AccountInfo"));
  const std::string& props = BenchLedger::Get().props();
  for (auto _ : state) {
    Variant options(0), filter(""), sort(""), authority(3), parameters(Dictionary::New());
    RecordsetPtr rs = ObjectAs<Recordset>(
        Call(info, "GetList", {props, ByRef(options), ByRef(filter), ByRef(sort), Omitted(),
                               ByRef(authority), ByRef(parameters)}));
    int64_t fields = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      for (int32_t i = 0; i < rs->FieldCount(); ++i) fields += rs->Field(i).IsNull() ? 0 : 1;
    }
    if (rs->RecordCount() != kAccounts) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(fields);
  }
  state.SetItemsProcessed(state.iterations() * kAccounts);
}
BENCHMARK(BM_GetList)->Unit(benchmark::kMillisecond);

std::shared_ptr<AccountSet> LoggedInAccountSet() {
  Initialize();
  LoginToLedger(BenchLedger::Get().path(), "bench");
  return AccountSet::New();
}

// Refresh, then every account through the set's enumerator.
void BM_AccountSetNewEnum(benchmark::State& state) {
  std::shared_ptr<AccountSet> accounts = LoggedInAccountSet();
  for (auto _ : state) {
    accounts->Refresh();
    int count = 0;
    for (const Variant& account : Each(Variant(accounts))) {
      benchmark::DoNotOptimize(account);
      ++count;
    }
    if (count != kAccounts) state.SkipWithError("wrong account count");
  }
  state.SetItemsProcessed(state.iterations() * kAccounts);
}
BENCHMARK(BM_AccountSetNewEnum)->Unit(benchmark::kMillisecond);

// Refresh, then every account through GetNext.
void BM_AccountSetGetNext(benchmark::State& state) {
  std::shared_ptr<AccountSet> accounts = LoggedInAccountSet();
  for (auto _ : state) {
    accounts->Refresh();
    const int32_t count = accounts->get_Count();
    for (int32_t i = 0; i < count; ++i) benchmark::DoNotOptimize(accounts->GetNext());
    if (count != kAccounts) state.SkipWithError("wrong account count");
  }
  state.SetItemsProcessed(state.iterations() * kAccounts);
}
BENCHMARK(BM_AccountSetGetNext)->Unit(benchmark::kMillisecond);

// One new account per Create, each its own transaction, as SaveChanges
// sends it.
void BM_Create(benchmark::State& state) {
  Initialize();
  const Variant update(CreateObject("QXSGLAccount.AccountUpdate"));
  const std::string& props = BenchLedger::Get().props();
  static int serial = 0;
  for (auto _ : state) {
    const int n = serial++;
    DictionaryPtr record = Dictionary::New();
    record->SetItem("FNumber", Variant(std::to_string(9000000 + n)));
    record->SetItem("FName", Variant("新科目" + std::to_string(n)));
    record->SetItem("FDC", Variant(1));
    record->SetItem("MachineName", Variant("BENCH"));
    record->SetItem("IPAddress", Variant("192.0.2.1"));
    benchmark::DoNotOptimize(Call(update, "Create", {props, Variant(record)}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Create)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace qxcgl::bench

int main(int argc, char** argv) {
  // Keep freed memory in the heap: each iteration of a list benchmark frees
  // some 200 MB, and page faults on getting it back from the kernel would
  // outweigh the work measured.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qxcgl::bench::BenchLedger::Get();
  qxcgl::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios({{"BM_GetList", "BM_RawScan", 1.5},
                        {"BM_AccountSetNewEnum", "BM_RawScan", 1.5},
                        {"BM_AccountSetGetNext", "BM_RawScan", 1.5}});
  benchmark::Shutdown();
  return 0;
}
