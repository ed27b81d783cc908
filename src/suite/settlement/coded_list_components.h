// The small coded lists of the settlement centre as record kinds, with
// their components: purposes (QXSCSPurpose), payments (QXSCSPay, every
// value but the number kept as the caller's text) and settlement types
// (QXSGLSettType), each tied to an existing ledger account (FAcctID; the
// record read back carries its AcctNumber and AcctName). A settlement
// type that voucher lines name stays.
#ifndef QXCGL_SUITE_SETTLEMENT_CODED_LIST_COMPONENTS_H_
#define QXCGL_SUITE_SETTLEMENT_CODED_LIST_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::settlement {

const data::RecordKind& PurposeKind();
const data::RecordKind& PayKind();
const data::RecordKind& SettTypeKind();

void RegisterCodedListComponents();

}  // namespace qxcgl::settlement

#endif  // QXCGL_SUITE_SETTLEMENT_CODED_LIST_COMPONENTS_H_
