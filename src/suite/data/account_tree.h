// The chart of accounts as a tree that follows from the account numbers: an
// account's parent is the longest existing account whose number is a proper
// prefix of its own. The server keeps each account's tree fields in line
// with that rule: FParentID (0 at the top), FLevel (1 at the top), FRootID
// (the top account of its branch; itself at the top), FFullName (the names
// from the top down, joined by "_") and FDetail (True for a leaf).
#ifndef QXCGL_SUITE_DATA_ACCOUNT_TREE_H_
#define QXCGL_SUITE_DATA_ACCOUNT_TREE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/connection.h"

namespace qxcgl::data {

// Separator of the stored full names.
inline constexpr std::string_view kFullNameSeparator = "_";

// Brings the tree fields in line after accounts were written: of every
// account whose number begins with one of `numbers` (the numbers an account
// had before and after a write), and the detail flags of their parents
// before and after. REQUIRES: inside the write's transaction.
void RebuildAccountTree(store::Connection& connection, const std::vector<std::string>& numbers);

// The names of the accounts from the top of the tree down to account `id`,
// joined by separator; "" when there is no such account.
std::string AccountFullName(store::Connection& connection, int32_t id, std::string_view separator);

// The number of a sub-account of account `id`; "" when it has none.
std::string FirstSubAccount(store::Connection& connection, int32_t id);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_ACCOUNT_TREE_H_
