// The account objects a qxcgl command drives: a new account list, look-up of
// one account by number or identifier, and member writes by name through the
// late-bound layer, so that every write rule of the member applies.
#ifndef QXCGL_TOOLS_QXCGL_ACCOUNT_ACCESS_H_
#define QXCGL_TOOLS_QXCGL_ACCOUNT_ACCESS_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "qxcgl/account_set.h"
#include "qxcgl/error.h"

namespace qxcgl::cli {

// A new QXCGL.AccountSet.
std::shared_ptr<AccountSet> NewAccountSet();

// The full record of the account numbered `number` (compared in upper case,
// the way numbers are stored). Raises error 5 when there is none.
std::shared_ptr<Account> FindAccount(AccountSet& set, std::string_view number);
// The full record of the account with identifier id; error 5 when none.
std::shared_ptr<Account> FindAccountById(AccountSet& set, int32_t id);

// Raises error 457 when the account's number belongs to another account.
void CheckNumberFree(AccountSet& set, const Account& account);

// The same error with "context: " before its text.
AutomationError InContext(const AutomationError& e, std::string_view context);

// Writes value (as text) to the member named by the assignment, as a
// late-bound Let. Errors keep their number; their text names the member
// (after `context` when one is given).
void ApplyAssignment(const std::shared_ptr<Account>& account, const Assignment& assignment,
                     std::string_view context = {});

// The record an account carries (its property bag's dictionary).
DictionaryPtr RecordOf(const Account& account);

// The canonical name of the writable member `name` names (any case), "" when
// Account has none: members of the default interface with a Let and no index.
std::string WritableMemberName(std::string_view name);
// All those members, in slot order.
std::vector<std::string> WritableMembers();

// The record key (column name) a field member of Account reads and writes
// ("FNumber" for Number, any case of the member's name); "" for a member
// that is no field.
std::string FieldKey(std::string_view member);

}  // namespace qxcgl::cli

#endif  // QXCGL_TOOLS_QXCGL_ACCOUNT_ACCESS_H_
