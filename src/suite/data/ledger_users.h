// The users of a ledger (t_User): who prepares, checks, posts, cashes and
// approves vouchers. Names are unique without regard to case.
#ifndef QXCGL_SUITE_DATA_LEDGER_USERS_H_
#define QXCGL_SUITE_DATA_LEDGER_USERS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxcgl/books.h"
#include "store/connection.h"
#include "suite/data/record_writer.h"

namespace qxcgl::data {

// The identifier of user `name`. Raises store::kRuleBroken naming it when
// the ledger has no such user.
int16_t LedgerUserId(store::Connection& ledger, const std::string& name);

// Adds user `name` with an audit row and returns its identifier. Raises 5
// for a blank name and store::kDuplicateValue for a name taken already.
// REQUIRES: inside a store::Transaction of `ledger`.
int16_t AddLedgerUser(store::Connection& ledger, const std::string& name, const WriteContext& context);

std::vector<LedgerUser> LedgerUsers(store::Connection& ledger);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_LEDGER_USERS_H_
