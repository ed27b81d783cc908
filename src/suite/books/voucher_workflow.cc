/*
 * Carries out the voucher workflow writes (check, approve, cash, post, unpost, clearing cash-flow
 * rows) and one cash-flow query, packaged as extra members of the voucher components. Each write
 * handler locks the voucher's state through LockVoucherState, resolves the caller's ledger user,
 * and tests the state for its operation. It either stops through Refuse with a kRuleBroken error
 * naming the voucher key, or stores the change through Stamp, which draws a new row version and
 * writes an audit row. Posting and unposting also require an open period and move the lines into
 * or out of the balances through PostAmounts with sign 1 or -1.
 */
#include "suite/books/voucher_workflow.h"

#include <memory>
#include <string>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "suite/books/balances.h"
#include "suite/data/ledger_users.h"
#include "suite/books/voucher_rules.h"
#include "suite/data/profile_store.h"
#include "suite/data/sequences.h"

namespace qxcgl::books {
namespace {

using Sets = std::vector<std::pair<const char*, Variant>>;

// Stores the voucher's new state with a new row version and an audit row.
void Stamp(store::Connection& ledger, int32_t id, const Sets& sets, const data::WriteContext& caller) {
  // FRowVersion comes first and every set column follows in order. For example,
  // {{FChecked,1},{FCheckerID,7}} gives "UPDATE t_Voucher SET FRowVersion = ?, FChecked = ?,
  // FCheckerID = ? WHERE FVoucherID = ?" with params [version, 1, 7, id]. Column names are spliced
  // into the SQL text, so every caller passes literal names.
  std::string sql = "UPDATE t_Voucher SET FRowVersion = ?";
  std::vector<Variant> params{Variant(data::NextRowVersion(ledger))};
  for (const auto& [column, value] : sets) {
    sql += std::string(", ") + column + " = ?";
    params.push_back(value);
  }
  // The id goes last because the WHERE placeholder is the last one in the statement.
  params.push_back(Variant(id));
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(sql + " WHERE FVoucherID = ?");
  stmt->BindAll(params);
  stmt->Step();
  // The audit row is written after the update, in the same transaction as the update.
  data::RecordAudit(ledger, "voucher", id, data::Operation::kUpdate, caller);
}

// Falls back to "user <id>" when t_User has no row, so a refusal message still names someone.
std::string UserName(store::Connection& ledger, int16_t id) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare("SELECT FName FROM t_User WHERE FUserID = ?");
  stmt->Bind(1, Variant(id));
  return stmt->Step() ? CStr(stmt->Column(0)) : "user " + std::to_string(id);
}

// Marked noreturn, so callers can test and refuse without an else; every message starts with
// "voucher <key>".
[[noreturn]] void Refuse(const VoucherState& state, const std::string& why) {
  Raise(store::kRuleBroken, "voucher " + state.key + " " + why);
}

// The chart may have changed since the voucher was saved: amounts are
// posted to detail accounts only.
void RequireDetailAccounts(store::Connection& ledger, const VoucherState& state) {
  // Finds lines whose account now has FDetail = 0; only the first by line number is reported.
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      "SELECT e.FEntry, a.FNumber, a.FName FROM t_VoucherEntry e JOIN t_Account a ON a.FAccountID = e.FAccountID "
      "WHERE e.FVoucherID = ? AND a.FDetail = 0 ORDER BY e.FEntry");
  stmt->Bind(1, Variant(state.id));
  if (stmt->Step()) {
    Refuse(state, "cannot be posted: line " + CStr(stmt->Column(0)) + ": account " + CStr(stmt->Column(1)) + " " +
                      CStr(stmt->Column(2)) + " has sub-accounts now; a line must name a detail account");
  }
}

// True only when the argument is present, not missing, not empty or null, and converts to true. An
// omitted Checked, Approved or Cashed argument therefore takes the clearing branch.
bool Flag(const ComponentArgs& args, size_t index) {
  return index < args.size() && !args.missing(index) && !args[index].IsEmptyOrNull() && CBool(args[index]);
}

// The profile value is trimmed and must be exactly "1": " 1 " switches it on, "true" does not.
bool ProfileSwitch(store::Connection& ledger, const char* id) {
  return Trim(data::ProfileValue(ledger, "GL", id)) == "1";
}

// A posted voucher is refused before either direction is tried, so checking and unchecking both
// need an unposted voucher.
Variant Check(store::Connection& ledger, const data::WriteContext& caller, ComponentArgs& args) {
  const VoucherState state = LockVoucherState(ledger, CLng(args[0]));
  const int16_t user = data::LedgerUserId(ledger, caller.user);
  if (state.posted) Refuse(state, "is posted");
  if (Flag(args, 1)) {
    if (state.checked) Refuse(state, "is checked already");
    // Self-checking is refused only when the caller is the preparer and GL/AllowSelfCheck is not
    // 1.
    if (user == state.preparer && !ProfileSwitch(ledger, "AllowSelfCheck")) {
      Refuse(state, "was prepared by " + UserName(ledger, user) +
                        ", who may not check it too; another user checks it (or GL/AllowSelfCheck is set to 1)");
    }
    Stamp(ledger, state.id, {{"FChecked", Variant(1)}, {"FCheckerID", Variant(user)}}, caller);
  } else {
    if (!state.checked) Refuse(state, "is not checked");
    // An approved voucher cannot be unchecked; its approval must be cleared first.
    if (state.approver > 0) Refuse(state, "is approved; unapprove it first");
    if (user != state.checker) Refuse(state, "was checked by " + UserName(ledger, state.checker) + ", who alone may uncheck it");
    // -1 marks "nobody" in the user columns, here and for approver, cashier and poster alike.
    Stamp(ledger, state.id, {{"FChecked", Variant(0)}, {"FCheckerID", Variant(-1)}}, caller);
  }
  return Variant();
}

Variant Approve(store::Connection& ledger, const data::WriteContext& caller, ComponentArgs& args) {
  const VoucherState state = LockVoucherState(ledger, CLng(args[0]));
  const int16_t user = data::LedgerUserId(ledger, caller.user);
  if (state.posted) Refuse(state, "is posted");
  if (Flag(args, 1)) {
    // Approval tests only the checked flag; any ledger user may approve, including the checker or
    // the preparer.
    if (!state.checked) Refuse(state, "is not checked; only a checked voucher is approved");
    Stamp(ledger, state.id, {{"FApproveID", Variant(user)}}, caller);
  } else {
    // An approver of 0 or below counts as not approved.
    if (state.approver <= 0) Refuse(state, "is not approved");
    Stamp(ledger, state.id, {{"FApproveID", Variant(-1)}}, caller);
  }
  return Variant();
}

Variant Cash(store::Connection& ledger, const data::WriteContext& caller, ComponentArgs& args) {
  const VoucherState state = LockVoucherState(ledger, CLng(args[0]));
  const int16_t user = data::LedgerUserId(ledger, caller.user);
  // No state is tested: the cashier is set or cleared even on a posted voucher.
  Stamp(ledger, state.id, {{"FCashierID", Variant(Flag(args, 1) ? user : int16_t{-1})}}, caller);
  return Variant();
}

Variant Post(store::Connection& ledger, const data::WriteContext& caller, ComponentArgs& args) {
  PostVoucher(ledger, CLng(args[0]), caller);
  return Variant();
}

Variant UnPost(store::Connection& ledger, const data::WriteContext& caller, ComponentArgs& args) {
  const VoucherState state = LockVoucherState(ledger, CLng(args[0]));
  // The user id is not stored on unposting, but the lookup still runs before any change.
  data::LedgerUserId(ledger, caller.user);
  if (!state.posted) Refuse(state, "is not posted");
  RequireOpenPeriod(ledger, state.year, state.period, "unpost voucher " + state.key);
  // The flags are stamped before the amounts are taken out, the same order PostVoucher uses when
  // adding them.
  Stamp(ledger, state.id, {{"FPosted", Variant(0)}, {"FPosterID", Variant(-1)}}, caller);
  PostAmounts(ledger, state.id, -1);
  return Variant();
}

Variant ClearCashFlow(store::Connection& ledger, const data::WriteContext& caller, ComponentArgs& args) {
  const VoucherState state = LockVoucherState(ledger, CLng(args[0]));
  data::LedgerUserId(ledger, caller.user);
  // Deletes every cash-flow row of the voucher; unlike the other writes, it neither stamps the
  // voucher nor writes an audit row here.
  std::unique_ptr<store::Statement> stmt = ledger.Prepare("DELETE FROM t_CashFlow WHERE FVoucherID = ?");
  stmt->Bind(1, Variant(state.id));
  stmt->Step();
  return Variant();
}

// Reads without locking and returns 3 when at least one cash-flow row exists, else 0.
Variant CheckExistCashProfit(store::Connection& ledger, ComponentArgs& args) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare("SELECT 1 FROM t_CashFlow WHERE FVoucherID = ? LIMIT 1");
  stmt->Bind(1, Variant(CLng(args[0])));
  return Variant(stmt->Step() ? 3 : 0);
}

data::ExtraMember Writing(const char* name, std::vector<ParamInfo> params,
                          Variant (*write)(store::Connection&, const data::WriteContext&, ComponentArgs&)) {
  // Builds a member with no return value whose handler takes the write context.
  return {name, VT::Empty, std::move(params), nullptr, write};
}

}  // namespace

// All checks run before the first write, so a refusal leaves the voucher and the balances
// untouched.
void PostVoucher(store::Connection& ledger, int32_t id, const data::WriteContext& caller) {
  const VoucherState state = LockVoucherState(ledger, id);
  const int16_t user = data::LedgerUserId(ledger, caller.user);
  if (state.posted) Refuse(state, "is posted already");
  // An unchecked voucher is refused only when GL/CheckBeforePost is exactly "1".
  if (!state.checked && ProfileSwitch(ledger, "CheckBeforePost")) {
    Refuse(state, "is not checked, and GL/CheckBeforePost asks for a check before posting");
  }
  RequireOpenPeriod(ledger, state.year, state.period, "post voucher " + state.key);
  RequireDetailAccounts(ledger, state);
  // The balances last: concurrent posters to the same accounts wait on
  // their rows only while this transaction commits.
  Stamp(ledger, state.id, {{"FPosted", Variant(1)}, {"FPosterID", Variant(user)}}, caller);
  PostAmounts(ledger, state.id, 1);
}

// Cash declares an optional Record argument, but its handler reads only ID and Cashed.
std::vector<data::ExtraMember> WorkflowMembers() {
  return {
      Writing("Check", {Ref("ID", VT::Long), Ref("Checked", VT::Boolean)}, Check),
      Writing("Approve", {Ref("ID", VT::Long), Ref("Approved", VT::Boolean)}, Approve),
      Writing("Cash", {Ref("ID", VT::Long), Ref("Cashed", VT::Boolean), OptRef("Record")}, Cash),
      Writing("Post", {Ref("ID", VT::Long)}, Post),
      Writing("UnPost", {Ref("ID", VT::Long)}, UnPost),
      Writing("ClearCashFlow", {Ref("ID", VT::Long)}, ClearCashFlow),
  };
}

// A read-only member: its handler takes the connection and arguments but no write context.
std::vector<data::ExtraMember> CashFlowQueries() {
  return {{"CheckExistCashProfit", VT::Long, {Ref("ID", VT::Long)}, CheckExistCashProfit}};
}

}  // namespace qxcgl::books
