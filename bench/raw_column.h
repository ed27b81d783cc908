// The raw baselines' read of one column: the value of the current row's
// column i as a Variant, the way the store's own read hands it out.
#ifndef QXCGL_BENCH_RAW_COLUMN_H_
#define QXCGL_BENCH_RAW_COLUMN_H_

#include <sqlite3.h>

#include "qxcgl/variant.h"

namespace qxcgl::bench {

Variant RawColumn(sqlite3_stmt* stmt, int i);

}  // namespace qxcgl::bench

#endif  // QXCGL_BENCH_RAW_COLUMN_H_
