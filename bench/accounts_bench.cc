// The chart of accounts at scale: listing 100,000 accounts through the Info
// component and enumerating them through QXCGL.AccountSet (by NewEnum and by
// GetNext), each beside a raw SQLite scan of the same rows into Variants;
// the memory of the loaded list; and the throughput of Create.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_ledger.h"
#include "list_benchmarks.h"
#include "qxcgl/account_set.h"
#include "qxcgl/create.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"
#include "ratio_reporter.h"
#include "suite/data/account_components.h"

namespace qxcgl::bench {
namespace {

// The account list's benchmarks (list_benchmarks.h), as AccountSet.Refresh
// calls GetList on the server.
ListCase AccountList() {
  return {.noun = "Account",
          .kind = &data::AccountKind(),
          .info_prog_id = "QXSGLAccount.AccountInfo",
          .list_args = {Variant(0), Variant(""), Variant(""), Omitted(), Variant(3), Variant(Dictionary::New())},
          .new_set = [] { return std::shared_ptr<Collection>(AccountSet::New()); },
          .ledger = []() -> const std::string& { return BenchLedger::Get().path(); },
          .rows = kAccounts};
}

// Refresh, then every account through GetNext.
void BM_AccountSetGetNext(benchmark::State& state) {
  Initialize();
  LoginToLedger(BenchLedger::Get().path(), "bench");
  std::shared_ptr<AccountSet> accounts = AccountSet::New();
  for (auto _ : state) {
    accounts->Refresh();
    const int32_t count = accounts->get_Count();
    for (int32_t i = 0; i < count; ++i) benchmark::DoNotOptimize(accounts->GetNext());
    if (count != kAccounts) state.SkipWithError("wrong account count");
  }
  state.SetItemsProcessed(state.iterations() * kAccounts);
}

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

// In this order: Create adds accounts, so it runs after the lists.
void RegisterBenchmarks() {
  RegisterListBenchmarks(AccountList());
  benchmark::RegisterBenchmark("BM_AccountSetGetNext", BM_AccountSetGetNext)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Create", BM_Create)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

}  // namespace
}  // namespace qxcgl::bench

int main(int argc, char** argv) {
  // Keep freed memory in the heap: each iteration of a list benchmark frees
  // some 200 MB, and page faults on getting it back from the kernel would
  // outweigh the work measured.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  qxcgl::bench::RegisterBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qxcgl::bench::BenchLedger::Get();
  qxcgl::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::vector<qxcgl::bench::Comparison> comparisons = qxcgl::bench::ListComparisons("Account", 1.2);
  comparisons.push_back({"BM_AccountSetGetNext", "BM_AccountRawScan", 1.2});
  reporter.PrintRatios(comparisons);
  reporter.PrintFootprints(2.0);
  benchmark::Shutdown();
  return 0;
}
