// A small chart of accounts after the Chinese enterprise accounting
// standards, for trying a new ledger out.
#ifndef QXCGL_SUITE_DATA_SAMPLE_CHART_H_
#define QXCGL_SUITE_DATA_SAMPLE_CHART_H_

#include "store/connection.h"

namespace qxcgl::data {

// Creates the sample accounts in one transaction, through the same rules as
// the account components (tree fields, audit).
void AddSampleChart(store::Connection& ledger);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_SAMPLE_CHART_H_
