#include "suite/data/account_tree.h"

#include <map>
#include <memory>
#include <set>

#include "qxcgl/convert.h"

namespace qxcgl::data {
namespace {

// Where an account stands in the tree; id 0 stands for "no account".
struct TreePlace {
  int32_t id = 0;
  int32_t level = 0;
  int32_t root = 0;
  std::string full_name;
};

struct Account {
  int32_t id = 0;
  std::string name;
  int32_t parent = 0;  // as stored before the rebuild
};

// The proper prefixes of number that end on a character boundary, longest
// first.
std::vector<std::string> ProperPrefixes(std::string_view number) {
  std::vector<std::string> prefixes;
  for (size_t length = number.size(); length-- > 1;) {
    const bool inside_character = (static_cast<unsigned char>(number[length]) & 0xC0) == 0x80;
    if (!inside_character) prefixes.emplace_back(number.substr(0, length));
  }
  return prefixes;
}

// The least text above every text that begins with prefix; "" when none is.
std::string PrefixEnd(std::string_view prefix) {
  std::string end(prefix);
  while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF) end.pop_back();
  if (!end.empty()) end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
  return end;
}

// The place of the parent of an account numbered `number`. Accounts in
// `placed` were placed earlier in this rebuild and count with their new
// place.
TreePlace ParentPlace(store::Connection& connection, std::string_view number,
                      const std::map<int32_t, TreePlace>& placed) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(
      "SELECT FAccountID, FLevel, FRootID, FFullName FROM t_Account WHERE FNumber = ? COLLATE NOCASE");
  for (const std::string& prefix : ProperPrefixes(number)) {
    stmt->Reset();
    stmt->Bind(1, Variant(prefix));
    if (!stmt->Step()) continue;
    const int32_t id = CLng(stmt->Column(0));
    if (auto it = placed.find(id); it != placed.end()) return it->second;
    return {id, CLng(stmt->Column(1)), CLng(stmt->Column(2)), CStr(stmt->Column(3))};
  }
  return {};
}

// The accounts whose numbers begin with prefix, without regard to the case
// of ASCII letters (as numbers are unique), added to `accounts` by number.
void CollectAccountsUnder(store::Connection& connection, const std::string& prefix,
                          std::map<std::string, Account>& accounts) {
  const std::string folded = ToLower(prefix);
  const std::string end = PrefixEnd(folded);
  std::string sql =
      "SELECT FAccountID, FNumber, FName, FParentID FROM t_Account WHERE FNumber >= ? COLLATE NOCASE";
  if (!end.empty()) sql += " AND FNumber < ? COLLATE NOCASE";
  std::unique_ptr<store::Statement> stmt = connection.Prepare(sql);
  stmt->Bind(1, Variant(folded));
  if (!end.empty()) stmt->Bind(2, Variant(end));
  while (stmt->Step()) {
    std::string number = CStr(stmt->Column(1));
    if (!ToLower(number).starts_with(folded)) continue;
    accounts.emplace(std::move(number),
                     Account{CLng(stmt->Column(0)), CStr(stmt->Column(2)), CLng(stmt->Column(3))});
  }
}

}  // namespace

void RebuildAccountTree(store::Connection& connection, const std::vector<std::string>& numbers) {
  std::map<std::string, Account> accounts;  // a parent sorts before its sub-accounts
  std::set<int32_t> touched;                // accounts whose detail flag may change
  for (const std::string& number : numbers) {
    if (number.empty()) continue;
    touched.insert(ParentPlace(connection, number, {}).id);
    CollectAccountsUnder(connection, number, accounts);
  }

  std::map<int32_t, TreePlace> placed;
  std::unique_ptr<store::Statement> place_account = connection.Prepare(
      "UPDATE t_Account SET FParentID = ?, FLevel = ?, FRootID = ?, FFullName = ? "
      "WHERE FAccountID = ?");
  for (const auto& [number, account] : accounts) {
    const TreePlace parent = ParentPlace(connection, number, placed);
    TreePlace place{account.id, 1, account.id, account.name};
    if (parent.id != 0) {
      place.level = parent.level + 1;
      place.root = parent.root;
      place.full_name = parent.full_name + std::string(kFullNameSeparator) + account.name;
    }
    place_account->Reset();
    place_account->BindAll(std::vector<Variant>{Variant(parent.id), Variant(place.level),
                                                Variant(place.root), Variant(place.full_name),
                                                Variant(account.id)});
    place_account->Step();
    touched.insert({account.id, account.parent, parent.id});
    placed.emplace(account.id, std::move(place));
  }

  touched.erase(0);
  std::unique_ptr<store::Statement> mark_detail = connection.Prepare(
      "UPDATE t_Account SET FDetail = NOT EXISTS "
      "(SELECT 1 FROM t_Account AS sub WHERE sub.FParentID = ?1) WHERE FAccountID = ?1");
  for (int32_t id : touched) {
    mark_detail->Reset();
    mark_detail->Bind(1, Variant(id));
    mark_detail->Step();
  }
}

std::string AccountFullName(store::Connection& connection, int32_t id,
                            std::string_view separator) {
  // Deeper than any account number is long: a guard against a damaged tree.
  constexpr int kMaxDepth = 1000;
  std::unique_ptr<store::Statement> stmt =
      connection.Prepare("SELECT FName, FParentID FROM t_Account WHERE FAccountID = ?");
  std::vector<std::string> names;
  for (int depth = 0; id != 0 && depth < kMaxDepth; ++depth) {
    stmt->Reset();
    stmt->Bind(1, Variant(id));
    if (!stmt->Step()) break;
    names.push_back(CStr(stmt->Column(0)));
    id = CLng(stmt->Column(1));
  }
  std::string full_name;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (name != names.rbegin()) full_name += separator;
    full_name += *name;
  }
  return full_name;
}

std::string FirstSubAccount(store::Connection& connection, int32_t id) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(
      "SELECT FNumber FROM t_Account WHERE FParentID = ? ORDER BY FNumber LIMIT 1");
  stmt->Bind(1, Variant(id));
  return stmt->Step() ? CStr(stmt->Column(0)) : "";
}

}  // namespace qxcgl::data
