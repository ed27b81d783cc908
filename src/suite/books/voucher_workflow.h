// The voucher operations beyond create, update and delete: checking,
// approving, cashing, posting and the cash-flow rows, as members of the
// voucher components. Each write is one transaction with an audit row,
// draws a new row version for the voucher, and is refused with an error
// saying why when the voucher's state or the user does not allow it:
//  * Check by a user other than the preparer (unless GL/AllowSelfCheck is
//    1), of a voucher neither checked nor posted; UnCheck only by the
//    checker, of a voucher neither approved nor posted;
//  * Approve needs a checked voucher not posted; UnApprove an approved one;
//  * Cash sets or clears the cashier;
//  * Post needs a voucher not posted, checked when GL/CheckBeforePost is 1,
//    in an open period, and adds its lines into the balances; UnPost takes
//    them out again.
#ifndef QXCGL_SUITE_BOOKS_VOUCHER_WORKFLOW_H_
#define QXCGL_SUITE_BOOKS_VOUCHER_WORKFLOW_H_

#include <vector>

#include "suite/data/record_components.h"

namespace qxcgl::books {

// Posts voucher `id` as the Post member does, inside the caller's write
// transaction.
void PostVoucher(store::Connection& ledger, int32_t id, const data::WriteContext& caller);

// Members of QXSGLVoucher.VoucherUpdate: Check(ID, Checked), Approve(ID,
// Approved), Cash(ID, Cashed[, Record]), Post(ID), UnPost(ID) and
// ClearCashFlow(ID).
std::vector<data::ExtraMember> WorkflowMembers();

// Members of QXSGLVoucher.VoucherInfo: CheckExistCashProfit(ID) -> 3 when
// the voucher has cash-flow rows, else 0.
std::vector<data::ExtraMember> CashFlowQueries();

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_VOUCHER_WORKFLOW_H_
