// The benchmarks every collection that lists through an Info component
// shares, registered per list:
//  * BM_<Noun>RawScan: the baseline, the statement the Info component runs
//    for an unfiltered list, read with the SQLite API into Variants;
//  * BM_<Noun>GetList: GetList as the set's Refresh calls it, then every
//    field of every row; it reports the bytes of the recordset beside those
//    of its data (RatioReporter::PrintFootprints);
//  * BM_<Noun>SetNewEnum: the set's Refresh, then every element through its
//    enumerator.
// Each checks that it saw every row of the list.
#ifndef QXCGL_BENCH_LIST_BENCHMARKS_H_
#define QXCGL_BENCH_LIST_BENCHMARKS_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxcgl/collection.h"
#include "qxcgl/object.h"
#include "ratio_reporter.h"
#include "suite/data/record_kind.h"

namespace qxcgl::bench {

// One list, its set, and the ledger that holds its records.
struct ListCase {
  std::string noun;  // "Account": names the benchmarks
  const data::RecordKind* kind = nullptr;
  std::string info_prog_id;
  // GetList's arguments after the props string, as the set's Refresh
  // passes them for an unfiltered list.
  std::vector<Arg> list_args;
  // A new set that lists unfiltered; called logged in to the ledger.
  std::function<std::shared_ptr<Collection>()> new_set;
  // The ledger file, made at the first call; the user "bench" logs in.
  const std::string& (*ledger)() = nullptr;
  int64_t rows = 0;  // the records the ledger holds
};

// Registers the three benchmarks of the list.
void RegisterListBenchmarks(const ListCase& list);

// The comparisons of a list's GetList and NewEnum with its raw scan.
std::vector<Comparison> ListComparisons(const std::string& noun, double target);

}  // namespace qxcgl::bench

#endif  // QXCGL_BENCH_LIST_BENCHMARKS_H_
