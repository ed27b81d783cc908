// The interest run of the settlement centre on one ledger connection (see
// qxcgl/interest.h for the rules it keeps).
#ifndef QXCGL_SUITE_SETTLEMENT_INTEREST_H_
#define QXCGL_SUITE_SETTLEMENT_INTEREST_H_

#include <vector>

#include "qxcgl/interest.h"
#include "store/connection.h"
#include "suite/data/record_writer.h"

namespace qxcgl::settlement {

// The interest of every reckoned internal account up to `to` (excluded);
// reads only (see qxcgl::ReckonInterest).
std::vector<InterestLine> ReckonInterest(store::Connection& ledger, Date to);

// Reckons and books the interest up to `to` as qxcgl::PostInterest
// describes, in one transaction of its own (a savepoint inside the
// caller's): on any error nothing it wrote remains. `caller` prepares the
// vouchers and is recorded in the audit rows.
InterestPosting PostInterest(store::Connection& ledger, Date to, const data::WriteContext& caller);

}  // namespace qxcgl::settlement

#endif  // QXCGL_SUITE_SETTLEMENT_INTEREST_H_
