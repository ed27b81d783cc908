#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>

namespace qxcgl::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
    // Of several repetitions the fastest, the one least disturbed.
    const auto [it, added] = real_time_.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
    if (!added) it->second = std::min(it->second, run.GetAdjustedRealTime());
  }
  ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::PrintRatios(const std::vector<Comparison>& comparisons) const {
  for (const Comparison& c : comparisons) {
    const auto measured = real_time_.find(c.benchmark);
    const auto baseline = real_time_.find(c.baseline);
    if (measured == real_time_.end() || baseline == real_time_.end()) continue;
    const double ratio = measured->second / baseline->second;
    std::printf("%-40s %6.2fx %s (target %.1fx)\n", (c.benchmark + " / " + c.baseline).c_str(),
                ratio, ratio <= c.target ? "meets" : "MISSES", c.target);
  }
}

}  // namespace qxcgl::bench
