// A temporary directory a benchmark's ledger lives in, with the process's
// state directory, registry and local database pointed into it, so that a
// run never touches the user's own files. Removed with everything in it
// when destroyed.
#ifndef QXCGL_BENCH_BENCH_DIRECTORY_H_
#define QXCGL_BENCH_BENCH_DIRECTORY_H_

#include <string>

namespace qxcgl::bench {

class BenchDirectory {
 public:
  // prefix names the directory: <temp>/<prefix>-XXXXXX.
  explicit BenchDirectory(const std::string& prefix);
  ~BenchDirectory();
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;

  std::string File(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

}  // namespace qxcgl::bench

#endif  // QXCGL_BENCH_BENCH_DIRECTORY_H_
