// A small chart of accounts after the Chinese enterprise accounting
// standards, with the voucher groups of receipts, payments and transfers,
// a few item classes and items and a warehouse, for trying a new ledger
// out.
#ifndef QXCGL_SUITE_DATA_SAMPLE_CHART_H_
#define QXCGL_SUITE_DATA_SAMPLE_CHART_H_

#include "store/connection.h"

namespace qxcgl::data {

// Creates the sample accounts in one transaction, through the same rules as
// the account components (tree fields, audit), the groups 收 (a debit on
// cash or bank), 付 (a credit on them) and 转 (neither), the item classes
// 01 客户 (with the custom property 地区), 02 供应商 and 03 部门 with a few
// items, and the stock-place group A 主仓库 with the places 01 (its
// default) and 02. The chart holds the settlement centre's ledger
// accounts too: the inner clients' deposits (2011 内部存款, 201101 and
// 201102) and interest expense (6411 利息支出).
void AddSampleChart(store::Connection& ledger);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_SAMPLE_CHART_H_
