// The ledger the benchmarks run on: 100,000 accounts (1,000 top accounts
// with 99 sub-accounts each) in a file of a temporary directory, with the
// process's state directory, registry and local database in the same
// directory so that a run never touches the user's own files.
#ifndef QXCGL_BENCH_BENCH_LEDGER_H_
#define QXCGL_BENCH_BENCH_LEDGER_H_

#include <string>

#include "bench_directory.h"

namespace qxcgl::bench {

inline constexpr int kAccounts = 100000;

class BenchLedger {
 public:
  // The ledger of this run, made at the first call.
  static const BenchLedger& Get();

  const std::string& path() const { return path_; }
  const std::string& props() const { return props_; }

 private:
  BenchLedger();

  BenchDirectory dir_;
  std::string path_;
  std::string props_;
};

}  // namespace qxcgl::bench

#endif  // QXCGL_BENCH_BENCH_LEDGER_H_
