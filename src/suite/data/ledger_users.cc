/*
 * Reads and adds the users in a ledger's t_User table through prepared statements on the caller's
 * connection. AddLedgerUser checks the name, draws the next identifier from NextRecordId, inserts
 * the row and writes an audit row, so all its writes land in the caller's transaction.
 */
#include "suite/data/ledger_users.h"

#include <memory>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "suite/data/sequences.h"

namespace qxcgl::data {

int16_t LedgerUserId(store::Connection& ledger, const std::string& name) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare("SELECT FUserID FROM t_User WHERE FName = ?");
  stmt->Bind(1, Variant(name));
  if (!stmt->Step()) {
    Raise(store::kRuleBroken, "user " + name + " is not a user of this ledger; a user of the ledger must add it first");
  }
  return CInt(stmt->Column(0));
}

int16_t AddLedgerUser(store::Connection& ledger, const std::string& name, const WriteContext& context) {
  // The trimmed name is both the one checked for duplicates and the one stored, so " Ann " and
  // "Ann" count as the same user.
  const std::string trimmed = Trim(name);
  if (trimmed.empty()) Raise(err::kInvalidCall, "a user needs a name");
  std::unique_ptr<store::Statement> taken = ledger.Prepare("SELECT FName FROM t_User WHERE FName = ?");
  taken->Bind(1, Variant(trimmed));
  if (taken->Step()) Raise(store::kDuplicateValue, "user " + CStr(taken->Column(0)) + " already exists");
  const int32_t id = NextRecordId(ledger, "t_User", "FUserID");
  // The identifier is returned as int16_t, so anything above 32767 is refused before any row is
  // written.
  if (id > INT16_MAX) Raise(store::kRuleBroken, "the ledger has as many users as it can hold");
  std::unique_ptr<store::Statement> insert = ledger.Prepare("INSERT INTO t_User (FUserID, FName) VALUES (?, ?)");
  insert->BindAll(std::vector<Variant>{Variant(id), Variant(trimmed)});
  insert->Step();
  RecordAudit(ledger, "user", id, Operation::kCreate, context);
  return static_cast<int16_t>(id);
}

std::vector<LedgerUser> LedgerUsers(store::Connection& ledger) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare("SELECT FUserID, FName FROM t_User ORDER BY FUserID");
  std::vector<LedgerUser> users;
  while (stmt->Step()) users.push_back({CInt(stmt->Column(0)), CStr(stmt->Column(1))});
  return users;
}

}  // namespace qxcgl::data
