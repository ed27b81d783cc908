/*
 * Makes the vouchers that carry profit and loss into the earnings account and the earnings into
 * undistributed profit. CarryProfitAndLoss checks the caller, that the period is open and fully
 * posted, and the profile's earnings account. It then sums the posted profit and loss detail lines
 * up to the period per account, currency and item set, makes one line against each non-zero
 * balance plus closing lines on the earnings account, and saves them through SaveCarry.
 * CarryEarnings moves the year's balance of the earnings account, read from t_Balance, to the
 * undistributed profit account. Each returns a CarryForward marked not made when there is nothing
 * to move.
 */
#include "suite/books/carry_forward.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/vector.h"
#include "store/errors.h"
#include "store/rows.h"
#include "suite/books/balances.h"
#include "suite/books/made_vouchers.h"
#include "suite/books/voucher_rules.h"
#include "suite/books/voucher_values.h"
#include "suite/books/voucher_workflow.h"
#include "suite/data/ledger_users.h"
#include "suite/data/period_calendar.h"
#include "suite/data/profile_store.h"
#include "suite/data/record_checks.h"

namespace qxcgl::books {
namespace {

// The explanation written on the period's carry voucher and on each of its lines.
constexpr const char* kPeriodExplanation = "结转本期损益";
// The same for the year-end carry of the earnings.
constexpr const char* kYearExplanation = "结转本年利润";

std::string PeriodText(int32_t year, int32_t period) { return std::to_string(year) + "/" + std::to_string(period); }

// Refuses `doing` in a period that holds vouchers not posted: their
// amounts would be left behind.
void RefuseUnposted(store::Connection& ledger, int32_t year, int32_t period, const std::string& doing) {
  const std::vector<std::string> unposted = UnpostedVouchers(ledger, year, period);
  if (unposted.empty()) return;
  // Names at most ten vouchers: thirteen unposted name ten and add "and 3 more".
  constexpr size_t kNamed = 10;
  std::string named;
  for (size_t i = 0; i < unposted.size() && i < kNamed; ++i) named += (i == 0 ? "" : ", ") + unposted[i];
  if (unposted.size() > kNamed) named += " and " + std::to_string(unposted.size() - kNamed) + " more";
  Raise(store::kRuleBroken, "cannot " + doing + ": " + std::to_string(unposted.size()) +
                                (unposted.size() == 1 ? " voucher of " : " vouchers of ") + PeriodText(year, period) +
                                (unposted.size() == 1 ? " is" : " are") + " not posted: " + named);
}

// What a profit and loss account holds at the end of the period, by
// currency and by the items of its lines.
struct HeldKey {
  int32_t account = 0;
  int32_t currency = 0;
  std::vector<std::pair<int32_t, int32_t>> items;  // item class and item, by class
  // Items compare as whole lists, so one account and currency with different item sets stay
  // separate balances.
  friend bool operator<(const HeldKey& a, const HeldKey& b) {
    return std::tie(a.account, a.currency, a.items) < std::tie(b.account, b.currency, b.items);
  }
};
struct Held {
  Currency base;  // signed on the debit side
  Currency foreign;
};

// The balances of the detail accounts of profit and loss from the posted
// lines of `year` up to `period`: earlier carry-forwards count, so what is
// left is what no voucher has moved yet.
std::map<HeldKey, Held> ProfitAndLossBalances(store::Connection& ledger, int32_t year, int32_t period) {
  // The left join gives an entry one row per detail, or one row with Null item columns when it has
  // none; ordering by entry then class keeps each entry's rows together.
  std::unique_ptr<store::Statement> rows = ledger.Prepare(
      "SELECT e.FEntryID, e.FAccountID, e.FCurrencyID, e.FDC, e.FAmount, e.FAmountFor, d.FItemClassID, d.FItemID "
      "FROM t_VoucherEntry e JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID "
      "JOIN t_Account a ON a.FAccountID = e.FAccountID LEFT JOIN t_VoucherDetail d ON d.FEntryID = e.FEntryID "
      "WHERE v.FPosted = 1 AND v.FDeleted = 0 AND v.FYear = ?1 AND v.FPeriod <= ?2 AND a.FGroupID = ?3 "
      "AND a.FDetail = 1 ORDER BY e.FEntryID, d.FItemClassID");
  rows->BindAll(std::vector<Variant>{Variant(year), Variant(period), Variant(kProfitAndLossClass)});
  std::map<HeldKey, Held> balances;
  // -1 stands before the first entry, so add_line adds nothing until one is read.
  int64_t entry = -1;
  HeldKey key;
  Held line;
  const auto add_line = [&] {
    if (entry < 0) return;
    Held& held = balances[key];
    held.base = AddAmounts(held.base, line.base, "the balances of profit and loss");
    held.foreign = AddAmounts(held.foreign, line.foreign, "the balances of profit and loss");
  };
  while (rows->Step()) {
    const int64_t this_entry = static_cast<int64_t>(CDbl(rows->Column(0)));
    // The amounts are taken once, on an entry's first row, so its several detail rows do not
    // multiply them; the line is added when the next entry starts, with its items complete.
    if (this_entry != entry) {
      add_line();
      entry = this_entry;
      // Credits enter negative, so a balance is signed on the debit side.
      const int sign = CLng(rows->Column(3)) == 1 ? 1 : -1;
      key = {CLng(rows->Column(1)), CLng(rows->Column(2)), {}};
      line = {Currency{sign * store::StoredAmount(rows->Column(4)).scaled},
              Currency{sign * store::StoredAmount(rows->Column(5)).scaled}};
    }
    // A Null class is the row of an entry with no details.
    if (!rows->Column(6).IsNull()) key.items.emplace_back(CLng(rows->Column(6)), CLng(rows->Column(7)));
  }
  // Adds the last entry, which no later row flushes.
  add_line();
  return balances;
}

// Saves (and with `post` posts) a voucher of the lines dated the last day
// of the period, in the group named `group` (the default group when "").
CarryForward SaveCarry(store::Connection& ledger, const Period& period, const std::string& group,
                       const std::vector<DictionaryPtr>& lines, const char* explanation, bool post,
                       Currency profit, const data::WriteContext& caller) {
  const int32_t id = SaveMadeVoucher(ledger, period.end, explanation, group, lines, caller);
  if (post) PostVoucher(ledger, id, caller);
  // Reports the new voucher's key, its number of lines, whether it was posted, and the profit.
  return {true, period.year, period.period, ReadVoucherState(ledger, id).key, static_cast<int32_t>(lines.size()),
          post, profit};
}

}  // namespace

std::vector<std::string> UnpostedVouchers(store::Connection& ledger, int32_t year, int32_t period) {
  // Keys read year/period/group name/number, ordered by group and then by number.
  std::unique_ptr<store::Statement> stmt = ledger.Prepare(
      "SELECT v.FYear, v.FPeriod, g.FName, v.FNumber FROM t_Voucher v "
      "LEFT JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID "
      "WHERE v.FYear = ? AND v.FPeriod = ? AND v.FDeleted = 0 AND v.FPosted = 0 "
      "ORDER BY v.FGroupID, v.FNumber");
  stmt->BindAll(std::vector<Variant>{Variant(year), Variant(period)});
  std::vector<std::string> keys;
  while (stmt->Step()) {
    keys.push_back(CStr(stmt->Column(0)) + "/" + CStr(stmt->Column(1)) + "/" + CStr(stmt->Column(2)) + "/" +
                   CStr(stmt->Column(3)));
  }
  return keys;
}

ProfileAccount ProfileDetailAccount(store::Connection& ledger, const char* key, const std::string& role) {
  const std::string text = Trim(data::ProfileValue(ledger, "GL", key));
  const int32_t id = WholeOr(text, 0);
  std::unique_ptr<store::Statement> found =
      ledger.Prepare("SELECT FNumber, FName, FDetail FROM t_Account WHERE FAccountID = ?1");
  found->Bind(1, Variant(id));
  // Refused when the id is not positive (the lookup then never runs), no account has it, or the
  // account is not a detail account.
  if (id <= 0 || !found->Step() || CLng(found->Column(2)) == 0) {
    Raise(store::kMissingValue, "the profile's GL/" + std::string(key) + " ('" + text + "') names no detail account; "
                                "set it to the identifier of " + role);
  }
  return {id, CStr(found->Column(0)) + " " + CStr(found->Column(1))};
}

CarryForward CarryProfitAndLoss(store::Connection& ledger, int32_t year, int32_t period, const std::string& group,
                                bool post, const data::WriteContext& caller) {
  // The checks of caller, period, posting and profile all run before any balance is read.
  data::LedgerUserId(ledger, caller.user);
  const std::string doing = "carry forward the profit and loss of " + PeriodText(year, period);
  RequireOpenPeriod(ledger, year, period, doing);
  RefuseUnposted(ledger, year, period, doing);
  const ProfileAccount earnings = ProfileDetailAccount(ledger, "EarnAccount", "the earnings account (本年利润)");

  std::vector<DictionaryPtr> lines;
  Currency income, expense;  // what the credit and the debit balances come to
  for (const auto& [key, held] : ProfitAndLossBalances(ledger, year, period)) {
    if (held.base.scaled == 0 && held.foreign.scaled == 0) continue;
    // The line that takes the balance out: on the other side.
    const bool debit_balance = held.base.scaled > 0;
    const Currency size{debit_balance ? held.base.scaled : -held.base.scaled};
    DictionaryPtr line = MadeLine(key.account, debit_balance ? 0 : 1, size, kPeriodExplanation);
    line->SetItem("FCurrencyID", Variant(key.currency));
    const Currency foreign{held.foreign.scaled < 0 ? -held.foreign.scaled : held.foreign.scaled};
    line->SetItem("FAmountFor", Variant(foreign));
    // The rate is set only when both amounts are non-zero, so neither division can be by zero.
    if (foreign.scaled != 0 && size.scaled != 0) {
      // The rate at which the foreign balance comes to the base one, as
      // the currency's operator applies it.
      const double base_per_foreign = static_cast<double>(size.scaled) / static_cast<double>(foreign.scaled);
      const bool divides = CStr(data::FirstValue(ledger, "SELECT FOperator FROM t_Currency WHERE FCurrencyID = ?1",
                                                 key.currency)) == "/";
      line->SetItem("FExchangeRate", Variant(divides ? 1 / base_per_foreign : base_per_foreign));
    }
    VectorPtr details = Vector::New(1);
    // One detail per item class and item the balance was kept under.
    for (const auto& [item_class, item] : key.items) {
      DictionaryPtr detail = Dictionary::New();
      detail->SetItem("FItemClassID", Variant(item_class));
      detail->SetItem("FItemID", Variant(item));
      details->Add(Variant(detail));
    }
    line->SetObject("_Details", details);
    lines.push_back(line);
    // Debit balances add to the expense, credit balances to the income.
    Currency& total = debit_balance ? expense : income;
    total = AddAmounts(total, size, "the profit and loss to carry forward");
  }
  // No non-zero balance: nothing is saved and the result is marked not made.
  if (lines.empty()) return {false, year, period, "", 0, false, Currency{}};
  // The earnings account receives the income as a credit and the expense as a debit: income 500
  // and expense 300 give lines of 500 and 300 and a profit of 200.
  if (income.scaled != 0) lines.push_back(MadeLine(earnings.id, 0, income, kPeriodExplanation));
  if (expense.scaled != 0) lines.push_back(MadeLine(earnings.id, 1, expense, kPeriodExplanation));
  const Currency profit = AddAmounts(income, Currency{-expense.scaled}, "the profit of the period");
  return SaveCarry(ledger, data::FindPeriod(ledger, year, period), group, lines, kPeriodExplanation, post, profit,
                   caller);
}

CarryForward CarryEarnings(store::Connection& ledger, int32_t year, const std::string& group, bool post,
                           const data::WriteContext& caller) {
  data::LedgerUserId(ledger, caller.user);
  // The last period of the year is the one checked open and fully posted.
  const Period last = data::PeriodsOfYear(ledger, year).back();
  const std::string doing = "carry the earnings of " + std::to_string(year) + " forward";
  RequireOpenPeriod(ledger, year, last.period, doing);
  RefuseUnposted(ledger, year, last.period, doing);
  const ProfileAccount earnings = ProfileDetailAccount(ledger, "EarnAccount", "the earnings account (本年利润)");
  const ProfileAccount undistributed =
      ProfileDetailAccount(ledger, "UndistributedProfitAccount", "the undistributed profit account (未分配利润)");

  // Sums every period of the year on the earnings account, period 0 included, as debits less
  // credits.
  std::unique_ptr<store::Statement> sum = ledger.Prepare(
      "SELECT SUM(FDebit - FCredit) FROM t_Balance WHERE FYear = ?1 AND FAccountID = ?2");
  sum->BindAll(std::vector<Variant>{Variant(year), Variant(earnings.id)});
  const Currency balance = sum->Step() ? AmountOf(sum->Column(0)) : Currency{};
  sum.reset();
  // A zero balance saves nothing.
  if (balance.scaled == 0) return {false, year, last.period, "", 0, false, Currency{}};
  // A profit is a credit balance: it leaves the earnings account by a debit.
  const bool profit = balance.scaled < 0;
  const Currency size{profit ? -balance.scaled : balance.scaled};
  // A balance of -200 gives a debit of 200 on earnings and a credit of 200 on undistributed
  // profit, and a profit of 200 is reported.
  const std::vector<DictionaryPtr> lines = {MadeLine(earnings.id, profit ? 1 : 0, size, kYearExplanation),
                                            MadeLine(undistributed.id, profit ? 0 : 1, size, kYearExplanation)};
  return SaveCarry(ledger, last, group, lines, kYearExplanation, post, Currency{-balance.scaled}, caller);
}

}  // namespace qxcgl::books
