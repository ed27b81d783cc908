// The ledger the voucher benchmarks run on: a new ledger with the sample
// chart (current year 2026, first user "bench") in a file of a temporary
// directory, with the process's state directory, registry and local
// database in the same directory so that a run never touches the user's own
// files. The process is logged in to it as "bench".
#ifndef QXCGL_BENCH_VOUCHER_BENCH_LEDGER_H_
#define QXCGL_BENCH_VOUCHER_BENCH_LEDGER_H_

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench_directory.h"

namespace qxcgl::bench {

class VoucherLedger {
 public:
  // The ledger of this run, made (and logged in to) at the first call.
  static const VoucherLedger& Get();

  const std::string& path() const { return path_; }
  // Four detail accounts of the sample chart.
  const std::vector<int32_t>& accounts() const { return accounts_; }

 private:
  VoucherLedger();

  BenchDirectory dir_;
  std::string path_;
  std::vector<int32_t> accounts_;
};

// A raw SQLite connection to a ledger file, set up as the store sets up its
// own (foreign keys on, synchronous FULL), with its statements prepared once.
class RawLedger {
 public:
  explicit RawLedger(const std::string& path);
  ~RawLedger();
  RawLedger(const RawLedger&) = delete;
  RawLedger& operator=(const RawLedger&) = delete;

  // The statement for sql, prepared at its first use and reset (bindings
  // cleared) at every later one.
  sqlite3_stmt* Statement(const std::string& sql);
  // Runs statements without results; throws on an error.
  void Exec(const std::string& sql);
  // Steps a statement that returns no rows to its end; throws on an error.
  void Run(sqlite3_stmt* stmt);

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace qxcgl::bench

#endif  // QXCGL_BENCH_VOUCHER_BENCH_LEDGER_H_
