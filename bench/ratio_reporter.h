// A console reporter that also prints how each benchmark compares with its
// baseline: the ratio of their real times, or CPU times, (of the fastest
// repetition, with --benchmark_repetitions) and whether it meets a target;
// and, for a benchmark that reports the bytes of a recordset beside those of
// its data (the counters kRecordsetBytes and kDataBytes), their ratio.
#ifndef QXCGL_BENCH_RATIO_REPORTER_H_
#define QXCGL_BENCH_RATIO_REPORTER_H_

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qxcgl::bench {

// The counters of a benchmark that loads a recordset: the bytes the
// recordset takes, and the bytes of its values in their natural sizes.
inline constexpr const char* kRecordsetBytes = "recordset_bytes";
inline constexpr const char* kDataBytes = "data_bytes";

struct Comparison {
  std::string benchmark;
  std::string baseline;
  double target;  // the largest ratio that meets the target
  bool cpu = false;  // compares CPU times instead of real times
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Prints one line per comparison whose two benchmarks ran.
  void PrintRatios(const std::vector<Comparison>& comparisons) const;
  // Prints one line per benchmark that reported kRecordsetBytes and
  // kDataBytes: their ratio and whether it is at most target.
  void PrintFootprints(double target) const;

 private:
  // Seconds of the fastest repetition, by benchmark name without its run
  // options ("BM_Edit/1000" for "BM_Edit/1000/min_time:1.000").
  std::map<std::string, double> real_time_;
  std::map<std::string, double> cpu_time_;  // the same for CPU time
  // kRecordsetBytes and kDataBytes of the last run, by the same names.
  std::map<std::string, std::pair<double, double>> footprint_;
};

}  // namespace qxcgl::bench

#endif  // QXCGL_BENCH_RATIO_REPORTER_H_
