/*
 * Moves the uses of an account onto its only sub-account when that sub-account appears. The uses
 * are voucher lines, balances, templates, ledger layouts, internal accounts, settlement types and
 * three profile values. DetailUses counts every use for messages. TakeOverParent rewrites the same
 * columns from parent to child after bumping the row version of each voucher that has lines on the
 * parent. Both walk the tables kDetailUses and kProfileAccounts, so one entry added there is both
 * counted and moved.
 */
#include "suite/data/account_take_over.h"

#include <memory>

#include "qxcgl/convert.h"
#include "suite/data/sequences.h"

namespace qxcgl::data {
namespace {

// A column that names an account as a detail account, and what one and
// several of its rows are called in messages.
struct DetailUse {
  // table and column are spliced into SQL text, so they must stay compile-time names.
  const char* table;
  const char* column;
  const char* row;   // "voucher line"
  const char* rows;  // "voucher lines"
};

// Each row is both counted by DetailUses and rewritten by TakeOverParent; t_Acnt appears once per
// account column.
constexpr DetailUse kDetailUses[] = {
    {"t_VoucherEntry", "FAccountID", "voucher line", "voucher lines"},
    {"t_Balance", "FAccountID", "balance row", "balance rows"},
    {"t_VoucherTempEntry", "FAccountID", "template line", "template lines"},
    {"t_MultiColumn", "FAccountID", "ledger layout column", "ledger layout columns"},
    {"t_Acnt", "FAccountID", "internal account", "internal accounts"},
    {"t_Acnt", "FOppAcctID", "internal account's opposite account", "internal accounts' opposite accounts"},
    {"t_Acnt", "FARIntAcctID", "internal account's interest receivable account",
     "internal accounts' interest receivable accounts"},
    {"t_Acnt", "FOutRptAcctID", "internal account's report account", "internal accounts' report accounts"},
    {"t_Acnt", "FIntAcctID", "internal account's interest account", "internal accounts' interest accounts"},
    {"t_Acnt", "FODAcctID", "internal account's overdraft interest account",
     "internal accounts' overdraft interest accounts"},
    {"t_Acnt", "FOverDueAcctID", "internal account's overdue account", "internal accounts' overdue accounts"},
    {"t_Acnt", "FTransAcctID", "internal account's transfer account", "internal accounts' transfer accounts"},
    {"t_SettType", "FAcctID", "settlement type", "settlement types"},
};

// The profile values that name a detail account by identifier.
constexpr const char* kProfileAccounts[][2] = {
    {"GL", "EarnAccount"}, {"GL", "UndistributedProfitAccount"}, {"SC", "SCIntTaxAcct"}};

// Returns 0 when the statement yields no row; the count is read through CDbl and truncated to
// int64.
int64_t CountOf(store::Connection& connection, const std::string& sql, int32_t id) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(sql);
  stmt->Bind(1, Variant(id));
  return stmt->Step() ? static_cast<int64_t>(CDbl(stmt->Column(0))) : 0;
}

// Binds child as ?1 and parent as ?2; every statement passed here uses that order.
void Run(store::Connection& connection, const std::string& sql, int32_t child, int32_t parent) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(sql);
  stmt->BindAll(std::vector<Variant>{Variant(child), Variant(parent)});
  stmt->Step();
}

}  // namespace

std::vector<std::string> DetailUses(store::Connection& connection, int32_t id) {
  std::vector<std::string> uses;
  for (const DetailUse& use : kDetailUses) {
    // Three voucher lines give "3 voucher lines", one gives "1 voucher line"; tables without a use
    // add nothing.
    const int64_t count = CountOf(connection, std::string("SELECT count(*) FROM ") + use.table + " WHERE " +
                                                  use.column + " = ?1", id);
    if (count > 0) uses.push_back(std::to_string(count) + " " + (count == 1 ? use.row : use.rows));
  }
  for (const auto& [category, key] : kProfileAccounts) {
    // Profile values are text, so the id is cast to text before comparing; category and key are
    // constants spliced into the SQL.
    const int64_t count = CountOf(connection,
                                  std::string("SELECT count(*) FROM t_Profile WHERE FCategory = '") + category +
                                      "' AND FProfileID = '" + key + "' AND FValue = CAST(?1 AS TEXT)",
                                  id);
    // A profile use is reported by name without a count.
    if (count > 0) uses.push_back(std::string("the profile's ") + category + "/" + key);
  }
  return uses;
}

void TakeOverParent(store::Connection& connection, int32_t child) {
  // Yields the parent only when the child has one and no other account names that parent;
  // otherwise nothing moves.
  std::unique_ptr<store::Statement> parent_of = connection.Prepare(
      "SELECT p.FAccountID FROM t_Account c JOIN t_Account p ON p.FAccountID = c.FParentID "
      "WHERE c.FAccountID = ?1 AND NOT EXISTS (SELECT 1 FROM t_Account o WHERE o.FParentID = p.FAccountID "
      "AND o.FAccountID <> ?1)");
  parent_of->Bind(1, Variant(child));
  if (!parent_of->Step()) return;
  const int32_t parent = CLng(parent_of->Column(0));
  // The read statement is released before the updates run on the same connection.
  parent_of.reset();
  // A parent with no uses has nothing to hand over.
  if (DetailUses(connection, parent).empty()) return;

  // The vouchers whose lines move are changed records: a copy read before
  // is stale now.
  std::unique_ptr<store::Statement> versions = connection.Prepare(
      "UPDATE t_Voucher SET FRowVersion = ?1 WHERE FVoucherID IN "
      "(SELECT FVoucherID FROM t_VoucherEntry WHERE FAccountID = ?2)");
  // The versions are bumped before the lines move, because the subquery finds vouchers through
  // lines still on the parent.
  versions->BindAll(std::vector<Variant>{Variant(NextRowVersion(connection)), Variant(parent)});
  versions->Step();
  // Every listed column that names the parent is pointed at the child, one UPDATE per entry.
  for (const DetailUse& use : kDetailUses) {
    Run(connection, std::string("UPDATE ") + use.table + " SET " + use.column + " = ?1 WHERE " + use.column + " = ?2",
        child, parent);
  }
  for (const auto& [category, key] : kProfileAccounts) {
    Run(connection,
        std::string("UPDATE t_Profile SET FValue = CAST(?1 AS TEXT) WHERE FCategory = '") + category +
            "' AND FProfileID = '" + key + "' AND FValue = CAST(?2 AS TEXT)",
        child, parent);
  }
  // The parent's item classes are copied, with their positions, only when the child has no item
  // classes of its own.
  Run(connection,
      "INSERT INTO t_AccountItem (FAccountID, FItemClassID, FPosition) SELECT ?1, FItemClassID, FPosition "
      "FROM t_AccountItem WHERE FAccountID = ?2 AND NOT EXISTS (SELECT 1 FROM t_AccountItem WHERE FAccountID = ?1)",
      child, parent);
}

}  // namespace qxcgl::data
