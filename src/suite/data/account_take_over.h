// An account that gets its first sub-account stops being a detail account,
// and whatever named it as one (voucher lines, balances, template lines,
// layout columns, internal accounts, settlement types, the profile's
// accounts) moves to the sub-account in the same transaction, with the
// item classes it is analysed by: so its posted amounts are never stranded
// on an account the books no longer post to, as Chinese ledgers keep it.
#ifndef QXCGL_SUITE_DATA_ACCOUNT_TAKE_OVER_H_
#define QXCGL_SUITE_DATA_ACCOUNT_TAKE_OVER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "store/connection.h"

namespace qxcgl::data {

// What names account `id` as a detail account, as phrases such as "3
// voucher lines"; empty when nothing does.
std::vector<std::string> DetailUses(store::Connection& connection, int32_t id);

// Moves what names the parent of account `child` to `child` when the
// parent has no other sub-account. REQUIRES: inside the write transaction
// that made `child` the parent's sub-account, the tree already rebuilt.
void TakeOverParent(store::Connection& connection, int32_t child);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_ACCOUNT_TAKE_OVER_H_
