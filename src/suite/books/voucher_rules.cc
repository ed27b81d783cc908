/*
 * Enforces the ledger rules of voucher and voucher-line writes, as hooks the generic writer runs
 * inside one transaction. VoucherRules::BeforeStore works in several steps. On update it locks and
 * checks the stored voucher. It then derives year and period from the date and resolves the group.
 * Next it either checks an explicit number under a held key or gives a placeholder, and last it
 * balances the lines. EntryRules::BeforeStore resolves each line's account and currency and checks
 * its amounts. AfterWrite rebuilds the cash-flow rows, runs the group and analysis checks and
 * turns a placeholder into the next number.
 */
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

// Overwrites the column when values already holds it, so a derived value replaces what the caller
// gave instead of adding a second entry under the same name.
void Put(store::ColumnValues& values, std::string_view column, Variant value) {
  if (Variant* held = FindValue(values, column)) {
    *held = std::move(value);
  } else {
    values.emplace_back(std::string(column), std::move(value));
  }
}

// Absent, Empty and Null all read as 0, which the rules below take to mean "not given".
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

// Resolves a group word (FGroup) to its identifier; an unknown word raises kBrokenReference rather
// than falling back to group 1.
int32_t GroupNamed(store::Connection& connection, const std::string& word) {
  auto stmt = Query(connection, "SELECT FGroupID FROM t_VoucherGroup WHERE FName = ?", {Variant(word)});
  if (!stmt->Step()) Raise(store::kBrokenReference, "there is no voucher group " + word);
  return CLng(stmt->Column(0));
}

// Falls back to the identifier's digits when the group has no row, so a message can still be
// built.
std::string GroupWord(store::Connection& connection, int32_t group) {
  auto stmt = Query(connection, "SELECT FName FROM t_VoucherGroup WHERE FGroupID = ?", {Variant(group)});
  return stmt->Step() ? CStr(stmt->Column(0)) : std::to_string(group);
}

// E.g. year 7, period 3, a group whose word is X and number 12 give "7/3/X/12".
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
  // The key text carries the group identifier, not its word.
  store::HoldKey(connection, "voucher number " + std::to_string(year) + "/" + std::to_string(period) + "/" +
                                 std::to_string(group));
}

// Gives voucher `id`, when it holds a placeholder, the next number of its
// year, period and group: one above the highest given there, deleted
// vouchers included.
void NumberLast(store::Connection& connection, int32_t id) {
  auto stored = Query(connection, "SELECT FYear, FPeriod, FGroupID, FNumber FROM t_Voucher WHERE FVoucherID = ?",
                      {Variant(id)});
  // A missing voucher, or one already holding a real number (below kUnnumbered), is left as it is,
  // so an explicit number is never replaced.
  if (!stored->Step() || CLng(stored->Column(3)) < kUnnumbered) return;
  // Year, period and group are copied out so the statement can be released before the hold and the
  // following queries run on the same connection.
  const Variant year = stored->Column(0), period = stored->Column(1), group = stored->Column(2);
  stored.reset();
  // The key is taken before the highest number is read, so no concurrent saver can compute the
  // same next number before this one commits.
  HoldNumbers(connection, CLng(year), CLng(period), CLng(group));
  // This voucher is left out so its own placeholder does not count; deleted vouchers stay in, so
  // their numbers are never given again.
  auto highest = Query(connection,
                       "SELECT COALESCE(MAX(FNumber), 0) FROM t_Voucher "
                       "WHERE FYear = ? AND FPeriod = ? AND FGroupID = ? AND FVoucherID <> ?",
                       {year, period, group, Variant(id)});
  // COALESCE makes an empty year, period and group start at 1; a highest number of 41 gives 42.
  const int32_t next = (highest->Step() ? CLng(highest->Column(0)) : 0) + 1;
  highest.reset();
  // A next number of kUnnumbered or more would fall into the placeholder range, so the save is
  // refused instead.
  if (next >= kUnnumbered) {
    Raise(store::kRuleBroken, "the vouchers of " + std::to_string(CLng(year)) + "/" + std::to_string(CLng(period)) +
                                  "/" + GroupWord(connection, CLng(group)) + " have taken every number up to " +
                                  std::to_string(kUnnumbered - 1) + "; give this one a free number");
  }
  Query(connection, "UPDATE t_Voucher SET FNumber = ? WHERE FVoucherID = ?", {Variant(next), Variant(id)})->Step();
}

void CheckNumberFree(store::Connection& connection, int32_t id, int32_t year, int32_t period, int32_t group,
                     int32_t number) {
  // Numbers from kUnnumbered up are reserved for placeholders, so an explicit number must stay
  // below them; BeforeStore never passes 0 here.
  if (number < 0 || number >= kUnnumbered) {
    Raise(store::kRuleBroken, "a voucher number must lie between 1 and " + std::to_string(kUnnumbered - 1) +
                                  ", not " + std::to_string(number));
  }
  // Any other voucher with the same year, period, group and number blocks it, deleted ones
  // included, and the message says when the holder is deleted.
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
  // A date whose day count is 0 is treated as no date at all.
  if (date == nullptr || date->IsEmptyOrNull() || CDate(*date).days == 0) {
    Raise(store::kMissingValue, "the voucher has no date (FDate)");
  }
  const Date day = CDate(*date);
  // The period calendar decides which year and period hold the day; a given FYear or FPeriod of 0
  // counts as not given.
  const Period held = data::PeriodHolding(connection, day);
  const int32_t year = LongOf(values, "FYear");
  const int32_t period = LongOf(values, "FPeriod");
  // E.g. a day held by period 3 with FPeriod 4 raises, while FPeriod 0 or 3 passes and period 3 is
  // stored.
  if ((year != 0 && year != held.year) || (period != 0 && period != held.period)) {
    Raise(store::kRuleBroken, "the voucher's date " + FormatDate(day, "yyyy-mm-dd") + " lies in period " +
                                  std::to_string(held.year) + "/" + std::to_string(held.period) + ", not in " +
                                  std::to_string(year != 0 ? year : held.year) + "/" +
                                  std::to_string(period != 0 ? period : held.period));
  }
  Put(values, "FYear", Variant(held.year));
  Put(values, "FPeriod", Variant(held.period));
  // Checked on the derived period, so an update that moves a voucher must find both its old period
  // (checked in BeforeStore) and its new one open.
  RequireOpenPeriod(connection, held.year, held.period, "enter a voucher dated " + FormatDate(day, "yyyy-mm-dd"));
}

// What a line needs to know of its account.
struct LineAccount {
  std::string number;
  std::string name;
  int32_t currency = 0;  // the one currency it keeps; 0 none in particular
};

// Account `id` as line `line` names it; raises unless it is a detail
// account.
LineAccount ReadLineAccount(store::Connection& connection, int32_t id, const std::string& line) {
  auto named = Query(connection, "SELECT FNumber, FName, FDetail, FCurrencyID FROM t_Account WHERE FAccountID = ?",
                     {Variant(id)});
  if (!named->Step()) {
    Raise(store::kBrokenReference, line + ": there is no account with identifier " + std::to_string(id));
  }
  // A Null FCurrencyID reads as 0, meaning the account takes lines in any currency.
  LineAccount account{CStr(named->Column(0)), CStr(named->Column(1)),
                      named->Column(3).IsNull() ? 0 : CLng(named->Column(3))};
  // FDetail 0 marks an account with sub-accounts, which a line may not name.
  if (CLng(named->Column(2)) == 0) {
    Raise(store::kRuleBroken, line + ": account " + account.number + " " + account.name +
                                  " has sub-accounts; a line must name a detail account");
  }
  return account;
}

std::string CurrencyCode(store::Connection& connection, int32_t id) {
  // Used only in messages, so a currency without a row is named by its identifier instead of
  // raising.
  const Variant code = data::FirstValue(connection, "SELECT FNumber FROM t_Currency WHERE FCurrencyID = ?1", id);
  return code.IsEmpty() ? "currency " + std::to_string(id) : CStr(code);
}

// Raises, naming `line`, unless `amount` is what `foreign` in the
// currency `code` comes to at `rate` with the currency's operator `op`.
void RequireBaseAmount(const std::string& line, Currency amount, Currency foreign, const std::string& code,
                       double rate, const std::string& op) {
  // Compared exactly after BaseAmountOf's rounding to whole cents, so the line's base amount must
  // carry that same rounding.
  const std::optional<Currency> expected = BaseAmountOf(foreign, rate, op);
  const std::string at = AmountText(foreign) + " " + code + " at the rate " + CStr(Variant(rate));
  if (!expected) Raise(store::kRuleBroken, line + ": " + at + " (" + op + ") give no amount in the base currency");
  if (*expected != amount) {
    Raise(store::kRuleBroken, line + ": " + at + " (" + op + ") come to " + AmountText(*expected) +
                                  " in the base currency, not " + AmountText(amount));
  }
}

}  // namespace

CurrentPeriod ReadCurrentPeriod(store::Connection& connection) {
  // A missing or unparsable CurrentYear reads as 0 and CurrentPeriod as 1, so with neither set no
  // period of a positive year counts as closed.
  return {WholeOr(data::ProfileValue(connection, "GL", "CurrentYear"), 0),
          WholeOr(data::ProfileValue(connection, "GL", "CurrentPeriod"), 1)};
}

void RequireOpenPeriod(store::Connection& connection, int32_t year, int32_t period, const std::string& doing) {
  // The periods are held before the profile is read, so the current period read here stays as read
  // until the transaction ends.
  data::HoldPeriods(connection, store::KeyHold::kShared);
  const CurrentPeriod current = ReadCurrentPeriod(connection);
  // Compared by year, then period: with period 5 of year 8 current, period 4 of year 8 is closed
  // and period 1 of year 9 is open.
  if (year < current.year || (year == current.year && period < current.period)) {
    Raise(store::kRuleBroken, "cannot " + doing + ": period " + std::to_string(year) + "/" +
                                  std::to_string(period) + " is closed (the current period is " +
                                  std::to_string(current.year) + "/" + std::to_string(current.period) + ")");
  }
}

namespace {

// VoucherStateOf reads these columns by position, with FDeleted last at index 9, so their order
// must stay as it is.
constexpr std::string_view kVoucherState =
    "SELECT FYear, FPeriod, FGroupID, FNumber, FChecked, FPosted, FPreparerID, FCheckerID, FApproveID, FDeleted "
    "FROM t_Voucher WHERE FVoucherID = ?";

VoucherState VoucherStateOf(store::Connection& connection, std::string_view sql, int32_t id) {
  auto stmt = Query(connection, sql, {Variant(id)});
  // A deleted voucher is reported as missing, so callers never act on it.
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
  // Released before KeyText prepares its own query on the same connection.
  stmt.reset();
  state.key = KeyText(connection, state.year, state.period, group, number);
  return state;
}

}  // namespace

VoucherState ReadVoucherState(store::Connection& connection, int32_t id) {
  return VoucherStateOf(connection, kVoucherState, id);
}

VoucherState LockVoucherState(store::Connection& connection, int32_t id) {
  // Periods are held shared before the row is read in its locking form, so both stay as read until
  // the transaction ends.
  data::HoldPeriods(connection, store::KeyHold::kShared);
  return VoucherStateOf(connection, store::LockingRows(connection, std::string(kVoucherState)), id);
}

void VoucherRules::BeforeStore(store::Connection& connection, const data::WriteEvent& event,
                               const Dictionary& record, store::ColumnValues& values) const {
  // Resolves the writer to a ledger user; only an insert uses the result, as the preparer.
  const int16_t user = data::LedgerUserId(connection, event.user);
  if (event.operation == Operation::kUpdate) {
    // Locked before the test, so a concurrent check or post of this voucher waits and cannot slip
    // in between this test and the commit.
    const VoucherState stored = LockVoucherState(connection, event.id);
    if (stored.posted || stored.checked) {
      Raise(store::kRuleBroken, "voucher " + stored.key + " is " + (stored.posted ? "posted" : "checked") +
                                    " and cannot be changed; " + (stored.posted ? "unpost" : "uncheck") +
                                    " it first");
    }
    // The stored period must be open as well, since DateVoucher below checks only the period of
    // the new date.
    RequireOpenPeriod(connection, stored.year, stored.period, "change voucher " + stored.key);
  } else {
    Put(values, "FPreparerID", Variant(user));
  }
  DateVoucher(connection, values);
  const int32_t year = LongOf(values, "FYear");
  const int32_t period = LongOf(values, "FPeriod");

  int32_t group = LongOf(values, "FGroupID");
  // Group 0 means not given: the FGroup word is looked up, and with no word group 1 is used.
  if (group == 0) {
    const std::string word = data::RecordText(record, "FGroup");
    group = word.empty() ? 1 : GroupNamed(connection, word);
    Put(values, "FGroupID", Variant(group));
  }
  const int32_t number = LongOf(values, "FNumber");
  // The placeholder lies from kUnnumbered to 2*kUnnumbered-1, still within int32. It differs by
  // row version, so two unnumbered vouchers of one period do not clash on the unique key.
  if (number == 0) {
    // Numbered last, in AfterWrite: until then the voucher holds a
    // placeholder of its own.
    Put(values, "FNumber", Variant(kUnnumbered + data::NextRowVersion(connection) % kUnnumbered));
  } else {
    // The key is held before the check, so no other writer can take this number between the check
    // and the commit.
    HoldNumbers(connection, year, period, group);
    CheckNumberFree(connection, event.id, year, period, group, number);
  }

  // The lines are taken from the record being written, not from stored rows.
  const std::vector<DictionaryPtr> lines = LinesOf(record);
  if (lines.size() < 2) {
    Raise(store::kRuleBroken, "a voucher needs at least two lines; this one has " + std::to_string(lines.size()));
  }
  Currency debit{}, credit{};
  // LineSide returns only 1 or 0 and raises otherwise, so each amount lands in exactly one total,
  // and a red entry's negative amount lowers its side.
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t position = static_cast<int32_t>(i) + 1;
    const Currency amount = LineAmount(*lines[i], position);
    Currency& total = LineSide(*lines[i], position) == 1 ? debit : credit;
    total = AddAmounts(total, amount, "the voucher's totals");
  }
  // Scaled amounts must be exactly equal: debits of 100 and 30 balance a single credit of 130.
  if (debit != credit) {
    Raise(store::kRuleBroken, "the voucher does not balance: the debits total " + AmountText(debit) +
                                  ", the credits " + AmountText(credit));
  }
  Put(values, "FDebitTotal", Variant(debit));
  Put(values, "FCreditTotal", Variant(credit));
}

void VoucherRules::BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const {
  // Same lock-then-test order as an update, so a concurrent check or post waits on this delete.
  const VoucherState stored = LockVoucherState(connection, event.id);
  if (stored.posted || stored.checked) {
    Raise(store::kRuleBroken, "voucher " + stored.key + " is " + (stored.posted ? "posted" : "checked") +
                                  " and cannot be deleted; " + (stored.posted ? "unpost" : "uncheck") +
                                  " it first");
  }
  data::LedgerUserId(connection, event.user);
  // The voucher's stored period must be open for it to be deleted.
  RequireOpenPeriod(connection, stored.year, stored.period, "delete voucher " + stored.key);
}

// The voucher's cash-flow rows follow its lines: one per line with a
// cash-flow item, none once it is deleted.
void VoucherRules::AfterWrite(store::Connection& connection, const data::WriteEvent& event) const {
  // Every write first removes the voucher's rows. Rows of changed or removed lines therefore do
  // not linger, and a delete leaves none.
  Query(connection, "DELETE FROM t_CashFlow WHERE FVoucherID = ?", {Variant(event.id)})->Step();
  if (event.operation == Operation::kDelete) return;
  // These take only the identifier and so work on what this write stored.
  CheckGroupRules(connection, event.id);
  CheckLineAnalysis(connection, event.id);
  // One row per stored line whose FCashFlowItem is non-zero, carrying that line's entry and
  // amount.
  Query(connection,
        "INSERT INTO t_CashFlow (FVoucherID, FEntry, FItemID, FAmount) SELECT FVoucherID, FEntry, FCashFlowItem, "
        "FAmount FROM t_VoucherEntry WHERE FVoucherID = ? AND FCashFlowItem <> 0",
        {Variant(event.id)})
      ->Step();
  // Done last, so the number key is held only for the rest of the transaction.
  NumberLast(connection, event.id);
}

void EntryRules::BeforeStore(store::Connection& connection, const data::WriteEvent& event,
                             const Dictionary& record, store::ColumnValues& values) const {
  const std::string line = "line " + std::to_string(event.position);
  int32_t account = LongOf(values, "FAccountID");
  // FAccountID 0 means not given: FAccountNumber is looked up case-insensitively and the
  // identifier found is stored.
  if (account == 0) {
    const std::string number = data::RecordText(record, "FAccountNumber");
    if (number.empty()) Raise(store::kMissingValue, line + " names no account");
    auto found = Query(connection, "SELECT FAccountID FROM t_Account WHERE FNumber = ? COLLATE NOCASE",
                       {Variant(number)});
    if (!found->Step()) Raise(store::kBrokenReference, line + ": there is no account " + number);
    account = CLng(found->Column(0));
    Put(values, "FAccountID", Variant(account));
  }
  // Runs for both paths, so an identifier given directly is also checked for existence and for
  // being a detail account.
  const LineAccount named = ReadLineAccount(connection, account, line);
  // Only voucher lines are held to this; template lines skip the closed internal account test.
  if (amount_required_) {
    const Variant closed = data::FirstValue(
        connection, "SELECT FAcnt FROM t_Acnt WHERE FAccountID = ?1 AND FDeleted <> 0", account);
    if (!closed.IsEmpty()) {
      Raise(store::kRuleBroken, line + ": account " + named.number + " belongs to internal account " +
                                    CStr(closed) + ", which is closed");
    }
  }

  const int32_t currency = LongOf(values, "FCurrencyID");
  const std::string currency_sql = "SELECT FCurrencyID, FExchangeRate, FIsBase, FNumber, FOperator FROM t_Currency ";
  // Currency 0 picks the base currency (FIsBase = 1); when no base currency exists, the failure
  // names identifier 0.
  auto rate = currency == 0 ? Query(connection, currency_sql + "WHERE FIsBase = 1", {})
                            : Query(connection, currency_sql + "WHERE FCurrencyID = ?", {Variant(currency)});
  if (!rate->Step()) {
    Raise(store::kBrokenReference, line + ": there is no currency with identifier " + std::to_string(currency));
  }
  const bool base = CLng(rate->Column(2)) != 0;
  const std::string code = CStr(rate->Column(3));
  const std::string op = CStr(rate->Column(4));
  // Stores the resolved identifier, so a line given currency 0 is saved with the base currency's
  // identifier.
  Put(values, "FCurrencyID", rate->Column(0));
  // A rate of 0 means not given: the base currency takes 1.0, any other currency its stored rate.
  if (CDbl(*FindValue(values, "FExchangeRate")) == 0) Put(values, "FExchangeRate", base ? Variant(1.0) : rate->Column(1));
  const int32_t line_currency = CLng(rate->Column(0));
  // Released before CurrencyCode may run its own query.
  rate.reset();
  // An account with a currency of its own takes lines in that currency only; an account with 0
  // takes any.
  if (named.currency > 0 && named.currency != line_currency) {
    Raise(store::kRuleBroken, line + ": account " + named.number + " " + named.name + " keeps its amounts in " +
                                  CurrencyCode(connection, named.currency) + " only, not in " + code);
  }

  CheckLineDetails(connection, record, line);
  // Called for its check of FDC, which raises on a side other than 0 or 1.
  LineSide(record, event.position);
  const Currency amount = LineAmount(record, event.position);
  if (amount.scaled == 0 && amount_required_) Raise(store::kRuleBroken, line + ": the amount is 0");
  // In the base currency the foreign amount is the amount itself, whatever the caller gave.
  if (base) {
    Put(values, "FAmountFor", Variant(amount));
  } else if (amount_required_) {
    const Currency foreign = CCur(*FindValue(values, "FAmountFor"));
    if (foreign.scaled == 0) Raise(store::kRuleBroken, line + " is in " + code + " but gives no amount in " + code);
    const double line_rate = CDbl(*FindValue(values, "FExchangeRate"));
    // Uses the rate just stored, given or defaulted; e.g. an amount of 10.00 in the currency at
    // 6.5 with "*" must come to 65.00.
    RequireBaseAmount(line, amount, foreign, code, line_rate, op);
  }
}

}  // namespace qxcgl::books
