/*
 * Collects the times and footprint counters of each run as Google Benchmark reports it, then
 * prints them against baselines once all benchmarks are done. ReportRuns must have seen every run
 * before PrintRatios or PrintFootprints is called. Every run is still passed on to the console
 * reporter unchanged.
 */
#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qxcgl::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Aggregate rows of repetitions (mean, median, stddev) and failed runs are dropped, so an
    // errored benchmark never yields a ratio.
    if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
    // Keyed by function and arguments, without the run options (min_time,
    // iterations, repeats, real_time), and in seconds whatever the unit.
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    // The adjusted times are per iteration in the run's unit, so dividing by the multiplier gives
    // seconds; for example, 250 ms / 1000 = 0.25 s.
    const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
    // Of several repetitions the fastest, the one least disturbed.
    for (const auto& [times, seconds] : {std::pair{&real_time_, run.GetAdjustedRealTime() / unit},
                                         std::pair{&cpu_time_, run.GetAdjustedCPUTime() / unit}}) {
      // emplace stores the first repetition, and later ones can only lower it: 0.30, then 0.25,
      // then 0.28 leaves 0.25.
      const auto [it, added] = times->emplace(name, seconds);
      if (!added) it->second = std::min(it->second, seconds);
    }
    const auto recordset = run.counters.find(kRecordsetBytes);
    const auto data = run.counters.find(kDataBytes);
    if (recordset != run.counters.end() && data != run.counters.end()) {
      // This is overwritten by each repetition, so the last one's counters stay.
      footprint_[name] = {recordset->second.value, data->second.value};
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::PrintRatios(const std::vector<Comparison>& comparisons) const {
  for (const Comparison& c : comparisons) {
    const std::map<std::string, double>& times = c.cpu ? cpu_time_ : real_time_;
    const auto measured = times.find(c.benchmark);
    const auto baseline = times.find(c.baseline);
    // A comparison whose benchmark or baseline was filtered out or errored prints no line.
    if (measured == times.end() || baseline == times.end()) continue;
    // A ratio of 1.1 against a target of 1.2 meets it; 1.3 misses it.
    const double ratio = measured->second / baseline->second;
    std::printf("%-46s %6.2fx %s (target %.1fx)\n",
                (c.benchmark + " / " + c.baseline + (c.cpu ? " (CPU)" : "")).c_str(), ratio,
                ratio <= c.target ? "meets" : "MISSES", c.target);
  }
}

void RatioReporter::PrintFootprints(double target) const {
  for (const auto& [name, bytes] : footprint_) {
    const auto [recordset, data] = bytes;
    // For example, 160e6 recordset bytes over 40e6 data bytes gives 4.00x, which misses a target
    // of 2.0.
    const double ratio = recordset / data;
    std::printf("recordset of %s: %.1f MB for %.1f MB of data: %.2fx %s (target %.1fx)\n", name.c_str(),
                recordset / 1e6, data / 1e6, ratio, ratio <= target ? "meets" : "MISSES", target);
  }
}

}  // namespace qxcgl::bench
