// The internal accounts of the settlement centre as a record kind, and
// their components QXSCSGLAcnt.AcntInfo and QXSCSGLAcnt.AcntUpd.
//
// An internal account is kept for an inner client on one detail ledger
// account; a ledger account serves at most one internal account. A record
// names its ledger account by number (FNumber, as the chart shows it) or
// by FAccountID; the record read back carries the ledger account's chart
// fields, which only the chart of accounts changes. FName, when given, is
// the account's name (FAcntName); without one it takes the ledger
// account's name.
//
// Closing (Destroy, or FDeleted written True) is refused while the ledger
// account has a balance or unposted vouchers; a closed account stays
// listed, and its ledger account takes no new voucher lines until it is
// reopened (CancelDestroy). The deposit rate applies from dates kept
// beside the record (t_AcntRate): from the opening date at first, and
// from FRateDate (today when the record gives none) whenever a write
// changes FRate. Its rates (FRate, FTZRate, FMiseRate) lie from 0 to
// kMaxInterestRate.
#ifndef QXCGL_SUITE_SETTLEMENT_ACNT_COMPONENTS_H_
#define QXCGL_SUITE_SETTLEMENT_ACNT_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::settlement {

const data::RecordKind& AcntKind();

void RegisterAcntComponents();

}  // namespace qxcgl::settlement

#endif  // QXCGL_SUITE_SETTLEMENT_ACNT_COMPONENTS_H_
