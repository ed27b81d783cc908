#include "suite/books/voucher_rules.h"

#include <memory>
#include <vector>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/vector.h"
#include "store/errors.h"
#include "suite/books/account_ranges.h"
#include "suite/books/line_analysis.h"
#include "suite/books/voucher_values.h"
#include "suite/data/ledger_users.h"
#include "suite/data/period_calendar.h"
#include "suite/data/profile_store.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_io.h"
#include "suite/data/sequences.h"

namespace qxcgl::books {
namespace {

using data::Operation;

using store::FindValue;

void Put(store::ColumnValues& values, std::string_view column, Variant value) {
  if (Variant* held = FindValue(values, column)) {
    *held = std::move(value);
  } else {
    values.emplace_back(std::string(column), std::move(value));
  }
}

int32_t LongOf(store::ColumnValues& values, std::string_view column) {
  const Variant* value = FindValue(values, column);
  return value == nullptr || value->IsEmptyOrNull() ? 0 : CLng(*value);
}

std::unique_ptr<store::Statement> Query(store::Connection& connection, std::string_view sql,
                                        std::vector<Variant> params) {
  std::unique_ptr<store::Statement> stmt = connection.Prepare(sql);
  stmt->BindAll(params);
  return stmt;
}

int32_t GroupNamed(store::Connection& connection, const std::string& word) {
  auto stmt = Query(connection, "SELECT FGroupID FROM t_VoucherGroup WHERE FName = ?", {Variant(word)});
  if (!stmt->Step()) Raise(store::kBrokenReference, "there is no voucher group " + word);
  return CLng(stmt->Column(0));
}

std::string GroupWord(store::Connection& connection, int32_t group) {
  auto stmt = Query(connection, "SELECT FName FROM t_VoucherGroup WHERE FGroupID = ?", {Variant(group)});
  return stmt->Step() ? CStr(stmt->Column(0)) : std::to_string(group);
}

std::string KeyText(store::Connection& connection, int32_t year, int32_t period, int32_t group, int32_t number) {
  return std::to_string(year) + "/" + std::to_string(period) + "/" + GroupWord(connection, group) + "/" +
         std::to_string(number);
}

// A voucher saved without a number holds kUnnumbered and up (unique: drawn
// from the row versions) until the end of its save, and then takes the
// next number. Deciding it last keeps the key of its year, period and
// group held only while the save commits, so concurrent savers into one
// period wait on each other as briefly as they can.
constexpr int32_t kUnnumbered = 1000000000;

// Until the transaction ends, no other writer decides or takes a number
// of the year, period and group. The unique index on the key refuses a
// number taken twice all the same.
void HoldNumbers(store::Connection& connection, int32_t year, int32_t period, int32_t group) {
  store::HoldKey(connection, "voucher number " + std::to_string(year) + "/" + std::to_string(period) + "/" +
                                 std::to_string(group));
}

// Gives voucher `id`, when it holds a placeholder, the next number of its
// year, period and group: one above the highest given there, deleted
// vouchers included.
void NumberLast(store::Connection& connection, int32_t id) {
  auto stored = Query(connection, "SELECT FYear, FPeriod, FGroupID, FNumber FROM t_Voucher WHERE FVoucherID = ?",
                      {Variant(id)});
  if (!stored->Step() || CLng(stored->Column(3)) < kUnnumbered) return;
  const Variant year = stored->Column(0), period = stored->Column(1), group = stored->Column(2);
  HoldNumbers(connection, CLng(year), CLng(period), CLng(group));
  Query(connection,
        "UPDATE t_Voucher SET FNumber = (SELECT COALESCE(MAX(FNumber), 0) + 1 FROM t_Voucher "
        "WHERE FYear = ? AND FPeriod = ? AND FGroupID = ? AND FVoucherID <> ?) WHERE FVoucherID = ?",
        {year, period, group, Variant(id), Variant(id)})
      ->Step();
}

void CheckNumberFree(store::Connection& connection, int32_t id, int32_t year, int32_t period, int32_t group,
                     int32_t number) {
  if (number < 0 || number >= kUnnumbered) {
    Raise(store::kRuleBroken, "a voucher number must lie between 1 and " + std::to_string(kUnnumbered - 1) +
                                  ", not " + std::to_string(number));
  }
  auto stmt = Query(connection,
                    "SELECT FVoucherID, FDeleted FROM t_Voucher WHERE FYear = ? AND FPeriod = ? AND FGroupID = ? "
                    "AND FNumber = ? AND FVoucherID <> ?",
                    {Variant(year), Variant(period), Variant(group), Variant(number), Variant(id)});
  if (stmt->Step()) {
    Raise(store::kDuplicateValue, "voucher number " + KeyText(connection, year, period, group, number) +
                                      " is taken" + (CLng(stmt->Column(1)) != 0 ? " by a deleted voucher" : ""));
  }
}

// Year and period from the voucher's date; given ones must agree.
void DateVoucher(store::Connection& connection, store::ColumnValues& values) {
  const Variant* date = FindValue(values, "FDate");
  if (date == nullptr || date->IsEmptyOrNull() || CDate(*date).days == 0) {
    Raise(store::kMissingValue, "the voucher has no date (FDate)");
  }
  const Date day = CDate(*date);
  const Period held = data::PeriodHolding(connection, day);
  const int32_t year = LongOf(values, "FYear");
  const int32_t period = LongOf(values, "FPeriod");
  if ((year != 0 && year != held.year) || (period != 0 && period != held.period)) {
    Raise(store::kRuleBroken, "the voucher's date " + FormatDate(day, "yyyy-mm-dd") + " lies in period " +
                                  std::to_string(held.year) + "/" + std::to_string(held.period) + ", not in " +
                                  std::to_string(year != 0 ? year : held.year) + "/" +
                                  std::to_string(period != 0 ? period : held.period));
  }
  Put(values, "FYear", Variant(held.year));
  Put(values, "FPeriod", Variant(held.period));
  RequireOpenPeriod(connection, held.year, held.period, "enter a voucher dated " + FormatDate(day, "yyyy-mm-dd"));
}

}  // namespace

CurrentPeriod ReadCurrentPeriod(store::Connection& connection) {
  return {WholeOr(data::ProfileValue(connection, "GL", "CurrentYear"), 0),
          WholeOr(data::ProfileValue(connection, "GL", "CurrentPeriod"), 1)};
}

void RequireOpenPeriod(store::Connection& connection, int32_t year, int32_t period, const std::string& doing) {
  const CurrentPeriod current = ReadCurrentPeriod(connection);
  if (year < current.year || (year == current.year && period < current.period)) {
    Raise(store::kRuleBroken, "cannot " + doing + ": period " + std::to_string(year) + "/" +
                                  std::to_string(period) + " is closed (the current period is " +
                                  std::to_string(current.year) + "/" + std::to_string(current.period) + ")");
  }
}

VoucherState ReadVoucherState(store::Connection& connection, int32_t id) {
  auto stmt = Query(connection,
                    "SELECT FYear, FPeriod, FGroupID, FNumber, FChecked, FPosted, FPreparerID, FCheckerID, "
                    "FApproveID, FDeleted FROM t_Voucher WHERE FVoucherID = ?",
                    {Variant(id)});
  if (!stmt->Step() || CLng(stmt->Column(9)) != 0) {
    Raise(err::kInvalidCall, "there is no voucher with identifier " + std::to_string(id));
  }
  VoucherState state;
  state.id = id;
  state.year = CLng(stmt->Column(0));
  state.period = CLng(stmt->Column(1));
  const int32_t group = CLng(stmt->Column(2));
  const int32_t number = CLng(stmt->Column(3));
  state.checked = CLng(stmt->Column(4)) != 0;
  state.posted = CLng(stmt->Column(5)) != 0;
  state.preparer = CInt(stmt->Column(6));
  state.checker = CInt(stmt->Column(7));
  state.approver = CInt(stmt->Column(8));
  stmt.reset();
  state.key = KeyText(connection, state.year, state.period, group, number);
  return state;
}

void VoucherRules::BeforeStore(store::Connection& connection, const data::WriteEvent& event,
                               const Dictionary& record, store::ColumnValues& values) const {
  const int16_t user = data::LedgerUserId(connection, event.user);
  if (event.operation == Operation::kUpdate) {
    const VoucherState stored = ReadVoucherState(connection, event.id);
    if (stored.posted || stored.checked) {
      Raise(store::kRuleBroken, "voucher " + stored.key + " is " + (stored.posted ? "posted" : "checked") +
                                    " and cannot be changed; " + (stored.posted ? "unpost" : "uncheck") +
                                    " it first");
    }
    RequireOpenPeriod(connection, stored.year, stored.period, "change voucher " + stored.key);
  } else {
    Put(values, "FPreparerID", Variant(user));
  }
  DateVoucher(connection, values);
  const int32_t year = LongOf(values, "FYear");
  const int32_t period = LongOf(values, "FPeriod");

  int32_t group = LongOf(values, "FGroupID");
  if (group == 0) {
    const std::string word = data::RecordText(record, "FGroup");
    group = word.empty() ? 1 : GroupNamed(connection, word);
    Put(values, "FGroupID", Variant(group));
  }
  const int32_t number = LongOf(values, "FNumber");
  if (number == 0) {
    // Numbered last, in AfterWrite: until then the voucher holds a
    // placeholder of its own.
    Put(values, "FNumber", Variant(kUnnumbered + data::NextRowVersion(connection) % kUnnumbered));
  } else {
    HoldNumbers(connection, year, period, group);
    CheckNumberFree(connection, event.id, year, period, group, number);
  }

  const std::vector<DictionaryPtr> lines = LinesOf(record);
  if (lines.size() < 2) {
    Raise(store::kRuleBroken, "a voucher needs at least two lines; this one has " + std::to_string(lines.size()));
  }
  Currency debit{}, credit{};
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t position = static_cast<int32_t>(i) + 1;
    const Currency amount = LineAmount(*lines[i], position);
    Currency& total = LineSide(*lines[i], position) == 1 ? debit : credit;
    total = AddAmounts(total, amount, "the voucher's totals");
  }
  if (debit != credit) {
    Raise(store::kRuleBroken, "the voucher does not balance: the debits total " + AmountText(debit) +
                                  ", the credits " + AmountText(credit));
  }
  Put(values, "FDebitTotal", Variant(debit));
  Put(values, "FCreditTotal", Variant(credit));
}

void VoucherRules::BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const {
  const VoucherState stored = ReadVoucherState(connection, event.id);
  if (stored.posted || stored.checked) {
    Raise(store::kRuleBroken, "voucher " + stored.key + " is " + (stored.posted ? "posted" : "checked") +
                                  " and cannot be deleted; " + (stored.posted ? "unpost" : "uncheck") +
                                  " it first");
  }
  data::LedgerUserId(connection, event.user);
  RequireOpenPeriod(connection, stored.year, stored.period, "delete voucher " + stored.key);
}

// The voucher's cash-flow rows follow its lines: one per line with a
// cash-flow item, none once it is deleted.
void VoucherRules::AfterWrite(store::Connection& connection, const data::WriteEvent& event) const {
  Query(connection, "DELETE FROM t_CashFlow WHERE FVoucherID = ?", {Variant(event.id)})->Step();
  if (event.operation == Operation::kDelete) return;
  CheckGroupRules(connection, event.id);
  CheckLineAnalysis(connection, event.id);
  Query(connection,
        "INSERT INTO t_CashFlow (FVoucherID, FEntry, FItemID, FAmount) SELECT FVoucherID, FEntry, FCashFlowItem, "
        "FAmount FROM t_VoucherEntry WHERE FVoucherID = ? AND FCashFlowItem <> 0",
        {Variant(event.id)})
      ->Step();
  NumberLast(connection, event.id);
}

void EntryRules::BeforeStore(store::Connection& connection, const data::WriteEvent& event,
                             const Dictionary& record, store::ColumnValues& values) const {
  const std::string line = "line " + std::to_string(event.position);
  int32_t account = LongOf(values, "FAccountID");
  if (account == 0) {
    const std::string number = data::RecordText(record, "FAccountNumber");
    if (number.empty()) Raise(store::kMissingValue, line + " names no account");
    auto found = Query(connection, "SELECT FAccountID FROM t_Account WHERE FNumber = ? COLLATE NOCASE",
                       {Variant(number)});
    if (!found->Step()) Raise(store::kBrokenReference, line + ": there is no account " + number);
    account = CLng(found->Column(0));
    Put(values, "FAccountID", Variant(account));
  }
  auto named = Query(connection, "SELECT FNumber, FName, FDetail FROM t_Account WHERE FAccountID = ?",
                     {Variant(account)});
  if (!named->Step()) {
    Raise(store::kBrokenReference, line + ": there is no account with identifier " + std::to_string(account));
  }
  if (CLng(named->Column(2)) == 0) {
    Raise(store::kRuleBroken, line + ": account " + CStr(named->Column(0)) + " " + CStr(named->Column(1)) +
                                  " has sub-accounts; a line must name a detail account");
  }
  if (amount_required_) {
    const Variant closed = data::FirstValue(
        connection, "SELECT FAcnt FROM t_Acnt WHERE FAccountID = ?1 AND FDeleted <> 0", account);
    if (!closed.IsEmpty()) {
      Raise(store::kRuleBroken, line + ": account " + CStr(named->Column(0)) + " belongs to internal account " +
                                    CStr(closed) + ", which is closed");
    }
  }

  const int32_t currency = LongOf(values, "FCurrencyID");
  auto rate = currency == 0
                  ? Query(connection, "SELECT FCurrencyID, FExchangeRate, FIsBase FROM t_Currency WHERE FIsBase = 1", {})
                  : Query(connection, "SELECT FCurrencyID, FExchangeRate, FIsBase FROM t_Currency WHERE FCurrencyID = ?",
                          {Variant(currency)});
  if (!rate->Step()) {
    Raise(store::kBrokenReference, line + ": there is no currency with identifier " + std::to_string(currency));
  }
  const bool base = CLng(rate->Column(2)) != 0;
  Put(values, "FCurrencyID", rate->Column(0));
  if (CDbl(*FindValue(values, "FExchangeRate")) == 0) Put(values, "FExchangeRate", base ? Variant(1.0) : rate->Column(1));

  CheckLineDetails(connection, record, line);
  LineSide(record, event.position);
  const Currency amount = LineAmount(record, event.position);
  if (amount.scaled == 0 && amount_required_) Raise(store::kRuleBroken, line + ": the amount is 0");
  if (base || CCur(*FindValue(values, "FAmountFor")).scaled == 0) Put(values, "FAmountFor", Variant(amount));
}

}  // namespace qxcgl::books
