// The record kinds of the books: a voucher (t_Voucher, listed from
// v_Voucher) with its lines under _Entries (t_VoucherEntry) and each line's
// details under _Details (t_VoucherDetail), kept by the generic data
// components with the ledger rules of voucher_rules.h.
#ifndef QXCGL_SUITE_BOOKS_VOUCHER_KINDS_H_
#define QXCGL_SUITE_BOOKS_VOUCHER_KINDS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::books {

const data::RecordKind& VoucherKind();
const data::RecordKind& EntryKind();
const data::RecordKind& DetailKind();
// A voucher template (t_VoucherTemp, listed from v_VoucherTemp), named
// uniquely, with its lines under _Entries (t_VoucherTempEntry): the lines
// keep the rules of voucher lines, except that an amount may be 0.
const data::RecordKind& TemplateKind();
const data::RecordKind& TemplateDetailKind();
const data::RecordKind& TemplateEntryKind();

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_VOUCHER_KINDS_H_
