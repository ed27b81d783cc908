/*
 * Drives QXCGL account objects for the tool. It creates an AccountSet, finds accounts through the
 * set's ExistenceCheck, and writes members by name through LetProp so each member's own Let rules
 * apply. Write errors keep their automation number and gain a context prefix through InContext.
 * Which members are writable and which record keys fields use are read from Account's class info
 * and member table.
 */
#include "account_access.h"

#include <string_view>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/properties.h"

namespace qxcgl::cli {
namespace {

bool IsWritable(const MemberInfo& m) {
  // Writable means a Let with no index parameters on the default interface, which has an empty
  // interface name.
  return m.kind == CallKind::Let && m.params.empty() && m.interface_name.empty();
}

std::shared_ptr<Account> ById(AccountSet& set, int32_t id) { return set.Item(Variant(id)); }

// Each field member of Account with its record key, from the class's own
// table of members.
#define QXCGL_CLI_FIELD_KEY(name, key, ...) {#name, key},
constexpr std::pair<std::string_view, std::string_view> kFieldKeys[] = {
    QXCGL_ACCOUNT_MEMBERS(QXCGL_IGNORE, QXCGL_CLI_FIELD_KEY, QXCGL_IGNORE)};
#undef QXCGL_CLI_FIELD_KEY

}  // namespace

std::shared_ptr<AccountSet> NewAccountSet() {
  auto set = ObjectAs<AccountSet>(Variant(CreateObject("QXCGL.AccountSet")));
  if (!set) Raise(err::kCannotCreate, "QXCGL.AccountSet is not an account list");
  return set;
}

std::shared_ptr<Account> FindAccount(AccountSet& set, std::string_view number) {
  const std::string upper = ToUpper(number);
  // ExistenceCheck, with the identifier omitted and the upper-cased number given, returns the
  // matching identifier, or 0 when there is none.
  const int32_t id = set.ExistenceCheck(Variant::Missing(), Variant(upper));
  if (id == 0) Raise(err::kInvalidCall, "no account numbered " + upper);
  return ById(set, id);
}

std::shared_ptr<Account> FindAccountById(AccountSet& set, int32_t id) {
  if (set.ExistenceCheck(Variant(id)) == 0) Raise(err::kInvalidCall, "no account with ID " + std::to_string(id));
  return ById(set, id);
}

void CheckNumberFree(AccountSet& set, const Account& account) {
  const std::string number = account.get_Number();
  const int32_t holder = set.ExistenceCheck(Variant::Missing(), Variant(number));
  // The account's own identifier is no clash, so only a number held by another account raises.
  if (holder != 0 && holder != account.get_AccountID())
    Raise(err::kDuplicateKey, "an account numbered " + number + " exists already");
}

AutomationError InContext(const AutomationError& e, std::string_view context) {
  ErrorInfo info = e.info();
  info.description = std::string(context) + ": " + info.description;
  return AutomationError(std::move(info));
}

void ApplyAssignment(const std::shared_ptr<Account>& account, const Assignment& assignment,
                     std::string_view context) {
  try {
    LetProp(Variant(account), assignment.member, Variant(assignment.value));
  } catch (const AutomationError& e) {
    const std::string where = context.empty() ? assignment.member : std::string(context) + ", " + assignment.member;
    throw InContext(e, where);
  }
}

DictionaryPtr RecordOf(const Account& account) { return account.get_Properties()->get_Dictionary(); }

std::string WritableMemberName(std::string_view name) {
  const MemberInfo* m = Account::ClassInfo()->Find(name, CallKind::Let);
  // Find may return a Let member that has an index or belongs to another interface; such a member
  // yields "".
  return m && IsWritable(*m) ? m->name : std::string();
}

std::vector<std::string> WritableMembers() {
  std::vector<std::string> names;
  for (const MemberInfo& m : Account::ClassInfo()->members) {
    if (IsWritable(m)) names.push_back(m.name);
  }
  return names;
}

std::string FieldKey(std::string_view member) {
  for (const auto& [name, key] : kFieldKeys) {
    // Names compare without regard to case; a name not in the table yields an empty key.
    if (EqualsNoCase(name, member)) return std::string(key);
  }
  return {};
}

}  // namespace qxcgl::cli
