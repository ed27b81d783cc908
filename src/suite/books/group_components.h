// The voucher groups (t_VoucherGroup) as a record kind, and their
// components QXSGLVoucherGroup.VoucherGroupInfo / VoucherGroupUpdate. A
// group word is unique without regard to case; a group's range texts must
// be well formed (see account_ranges.h); a group that vouchers use stays.
#ifndef QXCGL_SUITE_BOOKS_GROUP_COMPONENTS_H_
#define QXCGL_SUITE_BOOKS_GROUP_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::books {

const data::RecordKind& VoucherGroupKind();

void RegisterGroupComponents();

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_GROUP_COMPONENTS_H_
