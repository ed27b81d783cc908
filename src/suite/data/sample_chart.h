// A small chart of accounts after the Chinese enterprise accounting
// standards, with the voucher groups of receipts, payments and transfers,
// for trying a new ledger out.
#ifndef QXCGL_SUITE_DATA_SAMPLE_CHART_H_
#define QXCGL_SUITE_DATA_SAMPLE_CHART_H_

#include "store/connection.h"

namespace qxcgl::data {

// Creates the sample accounts in one transaction, through the same rules as
// the account components (tree fields, audit), and the groups 收 (a debit
// on cash or bank), 付 (a credit on them) and 转 (neither).
void AddSampleChart(store::Connection& ledger);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_SAMPLE_CHART_H_
