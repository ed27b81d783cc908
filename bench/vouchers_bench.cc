// Vouchers at scale, each beside raw SQLite work on the same rows of the
// same ledger file measured in the same run:
//  * editing every line of a 1,000- and a 10,000-line voucher: Item, the
//    edit, SaveChanges and Refresh, beside reading the header and lines,
//    rewriting them (header updated, lines deleted and inserted again in one
//    transaction) and reading them again, as Refresh does;
//  * Voucher::Clone of both;
//  * posting 10,000 vouchers of 4 lines through VoucherSet::Post, beside a
//    balance UPSERT per line and an UPDATE of the voucher's posted flag, one
//    transaction per voucher.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"
#include "qxcgl/voucher.h"
#include "qxcgl/voucher_entry.h"
#include "qxcgl/voucher_set.h"
#include "ratio_reporter.h"
#include "raw_column.h"
#include "voucher_bench_ledger.h"

namespace qxcgl::bench {
namespace {

constexpr int kPostVouchers = 10000;
constexpr int kPostLines = 4;
constexpr int64_t kLineAmount = 1000000;  // 100.0000 in ten-thousandths

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A new voucher dated 2026-01-15 saved with the lean save (no re-read):
// lines in pairs, a debit on accounts[k % size] and a credit of the same
// amount on the next account. Returns its identifier.
int32_t SaveNewVoucher(int lines, const std::vector<int32_t>& accounts) {
  std::shared_ptr<Voucher> voucher = VoucherSet::New()->CreateNew();
  voucher->put_VoucherDate(CDate(Variant("2026-01-15")));
  std::shared_ptr<VoucherEntrySet> entries = voucher->get_Entries();
  for (int i = 1; i <= lines; ++i) {
    entries->Add();
    std::shared_ptr<VoucherEntry> entry = entries->get_Item(i);
    const int pair = (i - 1) / 2;
    entry->put_Explanation("分录" + std::to_string(i));
    if (i % 2 == 1) {
      entry->put_AccountID(accounts[(2 * pair) % accounts.size()]);
      entry->put_Debit(Currency{kLineAmount + pair});
    } else {
      entry->put_AccountID(accounts[(2 * pair + 1) % accounts.size()]);
      entry->put_Credit(Currency{kLineAmount + pair});
    }
  }
  voucher->SaveChanges1();
  return voucher->get_VoucherID();
}

// The voucher of `lines` lines that the edit benchmarks share, made at the
// first call.
int32_t EditVoucher(int lines) {
  static std::map<int, int32_t> made;
  const auto found = made.find(lines);
  if (found != made.end()) return found->second;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<int32_t>& all = VoucherLedger::Get().accounts();
  const int32_t id = SaveNewVoucher(lines, {all[0], all[1]});
  std::fprintf(stderr, "setup: a %d-line voucher created (SaveChanges1) in %.3f s\n", lines, SecondsSince(start));
  made.emplace(lines, id);
  return id;
}

// The vouchers the posting benchmarks post, made at the first call in one
// batch: kPostVouchers of kPostLines lines, one line on each of the four
// accounts.
const std::vector<int32_t>& PostVouchers() {
  static const std::vector<int32_t> ids = [] {
    const auto start = std::chrono::steady_clock::now();
    std::vector<int32_t> made;
    made.reserve(kPostVouchers);
    LedgerBatch batch;
    for (int k = 0; k < kPostVouchers; ++k) made.push_back(SaveNewVoucher(kPostLines, VoucherLedger::Get().accounts()));
    batch.Commit();
    std::fprintf(stderr, "setup: %d vouchers of %d lines created (SaveChanges1, one batch) in %.3f s\n",
                 kPostVouchers, kPostLines, SecondsSince(start));
    return made;
  }();
  return ids;
}

// Every voucher unposted again and the balances emptied, so that each
// posting run starts from the same ledger.
void UnpostAll(RawLedger& raw) {
  raw.Exec("UPDATE t_Voucher SET FPosted = 0, FPosterID = -1 WHERE FPosted = 1; DELETE FROM t_Balance");
  raw.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// ---- Raw SQLite ---------------------------------------------------------------

void RawBind(sqlite3_stmt* stmt, int i, const Variant& v) {
  if (v.IsString()) {
    sqlite3_bind_text(stmt, i, v.AsString().data(), static_cast<int>(v.AsString().size()), SQLITE_STATIC);
  } else if (v.IsNull()) {
    sqlite3_bind_null(stmt, i);
  } else if (v.type() == VT::Long) {
    sqlite3_bind_int(stmt, i, v.AsLong());
  } else {
    sqlite3_bind_double(stmt, i, v.AsDouble());
  }
}

using Rows = std::vector<std::vector<Variant>>;

Rows RawRows(sqlite3_stmt* stmt) {
  Rows rows;
  const int count = sqlite3_column_count(stmt);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<Variant>& row = rows.emplace_back();
    row.reserve(count);
    for (int i = 0; i < count; ++i) row.push_back(RawColumn(stmt, i));
  }
  return rows;
}

// The stored columns of a line after FEntryID, in the order they are read
// (positions 1 to 20 of a line row) and inserted.
constexpr const char* kEntryColumns =
    "FVoucherID, FEntry, FExplanation, FAccountID, FCurrencyID, FExchangeRate, FDC, FAmount, FAmountFor, "
    "FMeasureUnitID, FUnitPrice, FQuantity, FInternalInd, FAccountID2, FSettleTypeID, FSettleNo, "
    "FCashFlowItem, FTransNo, FTaskID, FResourceID";
constexpr int kEntryColumnCount = 20;
constexpr int kExplanationAt = 3, kDCAt = 7, kAmountAt = 8, kAmountForAt = 9;

struct RawVoucher {
  Rows header;   // one row; FRowVersion first
  Rows lines;    // FEntryID, kEntryColumns, then the joined names
  Rows details;  // of all lines, by line and position
};

// The voucher as GetDetail reads it: header and lines from their views,
// the lines' details.
RawVoucher RawRead(RawLedger& raw, int32_t id) {
  RawVoucher voucher;
  sqlite3_stmt* header = raw.Statement("SELECT v.FRowVersion, v.* FROM v_Voucher v WHERE v.FVoucherID = ?");
  sqlite3_bind_int(header, 1, id);
  voucher.header = RawRows(header);
  sqlite3_stmt* lines = raw.Statement(std::string("SELECT FEntryID, ") + kEntryColumns +
                                      ", FAccountNumber, FAccountName, FCurrencyNumber, FCurrencyName "
                                      "FROM v_VoucherEntry WHERE FVoucherID = ? ORDER BY FEntry");
  sqlite3_bind_int(lines, 1, id);
  voucher.lines = RawRows(lines);
  sqlite3_stmt* details = raw.Statement(
      "SELECT d.* FROM t_VoucherDetail d JOIN t_VoucherEntry e ON e.FEntryID = d.FEntryID "
      "WHERE e.FVoucherID = ? ORDER BY e.FEntry, d.FPosition");
  sqlite3_bind_int(details, 1, id);
  voucher.details = RawRows(details);
  return voucher;
}

// Header updated (totals, row version checked and advanced), lines (and
// their details) deleted and inserted again, in one transaction.
void RawRewrite(RawLedger& raw, int32_t id, const RawVoucher& voucher, int64_t debit, int64_t credit) {
  raw.Run(raw.Statement("BEGIN IMMEDIATE"));
  sqlite3_stmt* header = raw.Statement(
      "UPDATE t_Voucher SET FDebitTotal = ?, FCreditTotal = ?, FRowVersion = FRowVersion + 1 "
      "WHERE FVoucherID = ? AND FRowVersion = ?");
  sqlite3_bind_int64(header, 1, debit);
  sqlite3_bind_int64(header, 2, credit);
  sqlite3_bind_int(header, 3, id);
  RawBind(header, 4, voucher.header.front().front());
  raw.Run(header);
  if (sqlite3_changes(sqlite3_db_handle(header)) != 1) throw std::runtime_error("the voucher changed");
  sqlite3_stmt* details = raw.Statement(
      "DELETE FROM t_VoucherDetail WHERE FEntryID IN (SELECT FEntryID FROM t_VoucherEntry WHERE FVoucherID = ?)");
  sqlite3_bind_int(details, 1, id);
  raw.Run(details);
  sqlite3_stmt* lines = raw.Statement("DELETE FROM t_VoucherEntry WHERE FVoucherID = ?");
  sqlite3_bind_int(lines, 1, id);
  raw.Run(lines);
  std::string insert_sql = std::string("INSERT INTO t_VoucherEntry (") + kEntryColumns + ") VALUES (?";
  for (int i = 1; i < kEntryColumnCount; ++i) insert_sql += ", ?";
  insert_sql += ")";
  sqlite3_stmt* insert = raw.Statement(insert_sql);
  for (const std::vector<Variant>& line : voucher.lines) {
    sqlite3_reset(insert);
    for (int i = 1; i <= kEntryColumnCount; ++i) RawBind(insert, i, line[i]);
    raw.Run(insert);
  }
  raw.Run(raw.Statement("COMMIT"));
}

// ---- Editing every line -------------------------------------------------------

// Read, every line's explanation and amount changed (each debit and its
// credit by the same step, so the voucher stays balanced), rewrite, read
// again.
void BM_RawEdit(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const int32_t id = EditVoucher(lines);
  RawLedger raw(VoucherLedger::Get().path());
  int round = 0;
  for (auto _ : state) {
    const std::string explanation = "改" + std::to_string(++round);
    RawVoucher voucher = RawRead(raw, id);
    int64_t debit = 0, credit = 0;
    for (std::vector<Variant>& line : voucher.lines) {
      line[kExplanationAt] = Variant(explanation);
      const int32_t amount = line[kAmountAt].AsLong() + 1;
      line[kAmountAt] = Variant(amount);
      line[kAmountForAt] = Variant(amount);
      (line[kDCAt].AsLong() == 1 ? debit : credit) += amount;
    }
    RawRewrite(raw, id, voucher, debit, credit);
    RawVoucher again = RawRead(raw, id);
    if (static_cast<int>(again.lines.size()) != lines || debit != credit) state.SkipWithError("wrong lines");
    benchmark::DoNotOptimize(again);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_RawEdit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

// VoucherSet::Item, every line's Explanation and Amount changed (as the raw
// edit does), SaveChanges, Refresh.
void BM_Edit(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const int32_t id = EditVoucher(lines);
  std::shared_ptr<VoucherSet> vouchers = VoucherSet::New();
  int round = 0;
  for (auto _ : state) {
    const std::string explanation = "改" + std::to_string(++round);
    std::shared_ptr<Voucher> voucher = vouchers->Item(Variant(id));
    std::shared_ptr<VoucherEntrySet> entries = voucher->get_Entries();
    const int32_t count = entries->get_Count();
    for (int32_t i = 1; i <= count; ++i) {
      std::shared_ptr<VoucherEntry> entry = entries->get_Item(i);
      entry->put_Explanation(explanation);
      const Currency amount{entry->get_Amount().scaled + 1};
      if (entry->get_DC() == 1) {
        entry->put_Debit(amount);
      } else {
        entry->put_Credit(amount);
      }
    }
    voucher->SaveChanges();
    voucher->Refresh();
    if (count != lines || voucher->get_Entries()->get_Count() != lines ||
        voucher->get_DebitTotal2() != voucher->get_CreditTotal2()) {
      state.SkipWithError("wrong lines");
    }
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_Edit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

// ---- Clone --------------------------------------------------------------------

void BM_Clone(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::shared_ptr<Voucher> voucher = VoucherSet::New()->Item(Variant(EditVoucher(lines)));
  for (auto _ : state) {
    std::shared_ptr<Voucher> clone = voucher->Clone();
    benchmark::DoNotOptimize(clone);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_Clone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

// ---- Posting ------------------------------------------------------------------

// Per voucher, one transaction: its lines read, a balance UPSERT per line,
// the posted flag, poster and row version updated.
void BM_RawPost(benchmark::State& state) {
  const std::vector<int32_t>& ids = PostVouchers();
  RawLedger raw(VoucherLedger::Get().path());
  UnpostAll(raw);
  for (auto _ : state) {
    for (const int32_t id : ids) {
      raw.Run(raw.Statement("BEGIN IMMEDIATE"));
      sqlite3_stmt* lines = raw.Statement(
          "SELECT v.FYear, v.FPeriod, e.FAccountID, e.FCurrencyID, e.FDC, e.FAmount, e.FAmountFor "
          "FROM t_VoucherEntry e JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID "
          "WHERE e.FVoucherID = ? ORDER BY e.FEntry");
      sqlite3_bind_int(lines, 1, id);
      int64_t line[kPostLines][7];
      int count = 0;
      while (sqlite3_step(lines) == SQLITE_ROW && count < kPostLines) {
        for (int i = 0; i < 7; ++i) line[count][i] = sqlite3_column_int64(lines, i);
        ++count;
      }
      for (int k = 0; k < count; ++k) {
        sqlite3_stmt* upsert = raw.Statement(
            "INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FCurrencyID, FDebit, FCredit, FDebitFor, FCreditFor) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (FYear, FPeriod, FAccountID, FCurrencyID) DO UPDATE SET "
            "FDebit = FDebit + excluded.FDebit, FCredit = FCredit + excluded.FCredit, "
            "FDebitFor = FDebitFor + excluded.FDebitFor, FCreditFor = FCreditFor + excluded.FCreditFor");
        const bool debit = line[k][4] == 1;
        for (int i = 0; i < 4; ++i) sqlite3_bind_int64(upsert, i + 1, line[k][i]);
        sqlite3_bind_int64(upsert, 5, debit ? line[k][5] : 0);
        sqlite3_bind_int64(upsert, 6, debit ? 0 : line[k][5]);
        sqlite3_bind_int64(upsert, 7, debit ? line[k][6] : 0);
        sqlite3_bind_int64(upsert, 8, debit ? 0 : line[k][6]);
        raw.Run(upsert);
      }
      sqlite3_stmt* posted = raw.Statement(
          "UPDATE t_Voucher SET FPosted = 1, FPosterID = 1, FRowVersion = FRowVersion + 1 WHERE FVoucherID = ?");
      sqlite3_bind_int(posted, 1, id);
      raw.Run(posted);
      raw.Run(raw.Statement("COMMIT"));
      if (count != kPostLines) state.SkipWithError("wrong line count");
    }
  }
  state.SetItemsProcessed(state.iterations() * ids.size());
}
BENCHMARK(BM_RawPost)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Post(benchmark::State& state) {
  const std::vector<int32_t>& ids = PostVouchers();
  {
    RawLedger raw(VoucherLedger::Get().path());
    UnpostAll(raw);
  }
  std::shared_ptr<VoucherSet> vouchers = VoucherSet::New();
  for (auto _ : state) {
    for (const int32_t id : ids) vouchers->Post(id);
  }
  state.SetItemsProcessed(state.iterations() * ids.size());
}
BENCHMARK(BM_Post)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qxcgl::bench

int main(int argc, char** argv) {
  // Keep freed memory in the heap: each edit round of a 10,000-line voucher
  // frees many small dictionaries, and page faults on getting them back from
  // the kernel would outweigh the work measured.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qxcgl::bench::VoucherLedger::Get();
  qxcgl::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Real times meet the targets or not; CPU times tell the library's own
  // work where waiting for the disk (a commit per posted voucher) or other
  // processes hides it.
  reporter.PrintRatios({
      {"BM_Edit/1000", "BM_RawEdit/1000", 3.0},
      {"BM_Edit/10000", "BM_RawEdit/10000", 3.0},
      {"BM_Edit/10000", "BM_Edit/1000", 12.0},
      {"BM_Clone/10000", "BM_Clone/1000", 12.0},
      {"BM_Post", "BM_RawPost", 3.0},
      {"BM_Edit/1000", "BM_RawEdit/1000", 3.0, true},
      {"BM_Edit/10000", "BM_RawEdit/10000", 3.0, true},
      {"BM_Edit/10000", "BM_Edit/1000", 12.0, true},
      {"BM_Clone/10000", "BM_Clone/1000", 12.0, true},
      {"BM_Post", "BM_RawPost", 3.0, true},
  });
  benchmark::Shutdown();
  return 0;
}
