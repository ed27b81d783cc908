// The clients of the settlement centre as record kinds, and their
// components in the QXSCSOuterClient family.
//
// Inner clients (the group's own units, for whom internal accounts are
// kept) are read through InnerClientInfo and filled through
// InnerClientUpdate; an inner client that an internal account names
// stays. Outer clients (InnerClient's counterparts outside the group)
// name their bank by FBankID: 0 for none, else an item of the item class
// BANK; the record read back carries the bank's FBankName and FBankNumber.
#ifndef QXCGL_SUITE_SETTLEMENT_CLIENT_COMPONENTS_H_
#define QXCGL_SUITE_SETTLEMENT_CLIENT_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::settlement {

const data::RecordKind& InnerClientKind();
const data::RecordKind& OuterClientKind();

void RegisterClientComponents();

}  // namespace qxcgl::settlement

#endif  // QXCGL_SUITE_SETTLEMENT_CLIENT_COMPONENTS_H_
