// The books of the session's ledger beyond single records: its users, the
// trial balance of posted vouchers, the closing of accounting periods and
// the verification of the whole ledger.
#ifndef QXCGL_BOOKS_H_
#define QXCGL_BOOKS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxcgl/periods.h"
#include "qxcgl/variant.h"

#pragma GCC visibility push(default)
namespace qxcgl {

// A user of the ledger: who may prepare, check, post, cash and approve
// vouchers. Names are unique without regard to case.
struct LedgerUser {
  int16_t id = 0;
  std::string name;
};

// Adds a user to the session's ledger and returns its identifier. Only a
// user of the ledger adds users (0x80045013 otherwise). Raises 0x80045010
// (duplicate) for a name the ledger has already, without regard to case,
// and 5 for an empty or blank name; nothing is stored then.
int16_t AddUser(const std::string& name);

// The ledger's users, by identifier.
std::vector<LedgerUser> ListUsers();

// One account of the trial balance. Amounts are in the base currency and
// signed on the debit side: a credit balance is negative.
struct BalanceLine {
  int32_t account_id = 0;
  std::string number;
  std::string name;
  int32_t level = 1;
  bool detail = true;
  Currency opening;  // at the start of the period
  Currency debit;    // posted in the period
  Currency credit;
  Currency closing;  // opening + debit - credit
};

// The period that year and period name, as the reports below take them:
// year 0 stands for the profile's current year; period 0 for the current
// period of the current year, or the last period of another year (its
// closing balances). Raises 5 for a period the calendar lacks.
Period ChoosePeriod(int32_t year = 0, int32_t period = 0);

// The trial balance of a period, chosen as ChoosePeriod chooses it: every
// account with a balance or a posted amount, parents as the sum of their
// children, in account-number order. Raises 5 for a period the calendar
// lacks.
std::vector<BalanceLine> TrialBalance(int32_t year = 0, int32_t period = 0);

// One account and item of the auxiliary balances of an item class:
// amounts in the base currency, balances signed on the debit side. An
// empty item holds the lines of the account that carry no detail of the
// class (lines posted before the account was analysed by it).
struct ItemBalanceLine {
  std::string account;  // the account's number
  std::string account_name;
  int32_t level = 1;  // the account's
  std::string item;  // the item's number; "" for lines without one
  std::string item_name;
  Currency opening;
  Currency debit;
  Currency credit;
  Currency closing;
};

// The auxiliary balances of the item class numbered `item_class` (without
// regard to case) for a period, chosen as TrialBalance chooses it: for
// each account analysed by the class and each item, what posted vouchers
// moved, in account and item order; rows of nothing but zeros are left
// out. The rows of an account add up to its trial balance. Raises 5 when
// there is no such class or the calendar lacks the period.
std::vector<ItemBalanceLine> ItemBalances(const std::string& item_class, int32_t year = 0, int32_t period = 0);

// The multi-column ledger of a layout (see MultiLedger) for one period:
// the posted lines of the layout's account and the accounts under it, with
// each amount also spread into the column of its side whose account is the
// line's account or the nearest parent of it that has a column. Amounts
// are in the base currency; balances are signed on the debit side.
struct LedgerColumnHead {
  std::string name;
  std::string account_number;
  int32_t dc = 1;  // 1 debit column, 0 credit column
};
struct LedgerAmounts {
  Currency debit;
  Currency credit;
  std::vector<Currency> columns;  // one per column of the layout
};
struct LedgerReportLine {
  Date date{};
  std::string voucher;  // the group word and number: "记-3"
  int32_t voucher_id = 0;
  std::string account_number;
  // The line's, else its voucher's, else that of the voucher's first line
  // that has one.
  std::string explanation;
  LedgerAmounts amounts;
  Currency balance;  // after the line
};
struct MultiColumnLedgerReport {
  std::string name;
  std::string account_number;
  std::string account_name;
  int32_t year = 0;
  int32_t period = 0;
  std::vector<LedgerColumnHead> columns;
  Currency opening;  // at the start of the period
  std::vector<LedgerReportLine> lines;  // in date, group, number and line order
  LedgerAmounts period_total;
  LedgerAmounts year_total;  // periods 1 to `period` of the year
  Currency closing;
};

// The multi-column ledger of the layout named `name` (without regard to
// case) for a period, chosen as TrialBalance chooses it. Its closing
// balance is the trial balance's for the layout's account. Raises 5 when
// no layout has that name or the calendar lacks the period.
MultiColumnLedgerReport LedgerReport(const std::string& name, int32_t year = 0, int32_t period = 0);

// What closing the current period did.
struct PeriodClose {
  bool closed = false;
  int32_t year = 0;     // the current period after the call
  int32_t period = 0;
  // When not closed: the vouchers of the period that are not posted, as
  // "YEAR/PERIOD/GROUP/NUMBER".
  std::vector<std::string> unposted;
};

// Closes the profile's current period when every voucher of it is posted:
// the next period becomes the current one; after the last period of a
// year the next year opens with each account's closing balance as its
// opening balance, but for the accounts of profit and loss (class 6).
// Otherwise nothing changes and the unposted vouchers are listed. Raises 5
// when the next year has no periods, and 0x80045013 naming them while, at
// the end of a year, accounts of profit and loss or the earnings account
// (GL/EarnAccount) hold a balance: CarryProfitAndLoss and CarryEarnings
// move them.
PeriodClose ClosePeriod();

// What carrying profit and loss forward did.
struct CarryForward {
  bool made = false;  // false: there was no balance to move, and nothing was stored
  int32_t year = 0;
  int32_t period = 0;   // the period of the voucher
  std::string voucher;  // its key, "YEAR/PERIOD/GROUP/NUMBER"
  int32_t lines = 0;
  bool posted = false;
  Currency profit;  // what the voucher moved, a profit positive and a loss negative
};

// Carries the profit and loss of a period forward (结转本期损益): one
// voucher, dated the period's last day, with the explanation 结转本期损益,
// that moves the balance of every detail account of class 6 (per currency
// and per item where its lines are analysed so) to the earnings account,
// whose identifier the profile's GL/EarnAccount holds: revenues by a
// credit to it, expenses by a debit. `group` is the voucher group's word
// (the default group when ""); with `post` the voucher is posted too. year
// and period 0 choose the period as TrialBalance does. Raises 0x80045013
// naming them while the period holds vouchers that are not posted, or when
// it is closed, and 0x80045012 when GL/EarnAccount names no detail
// account. When nothing is left to move, stores nothing (`made` false).
CarryForward CarryProfitAndLoss(int32_t year = 0, int32_t period = 0, const std::string& group = "",
                                bool post = false);

// At the end of `year` (0: the current year), in its last period: moves
// the earnings account's balance to undistributed profit, the account
// whose identifier GL/UndistributedProfitAccount holds (结转本年利润), as
// CarryProfitAndLoss moves the profit and loss.
CarryForward CarryEarnings(int32_t year = 0, const std::string& group = "", bool post = false);

// What a new account numbered `number` takes over from the account its
// number falls under, were it added now: when that account has no
// sub-account yet, what names it as a detail account moves to the new one
// (voucher lines, balances, template lines, layout columns, internal
// accounts, settlement types, the profile's accounts), as phrases such as
// "3 voucher lines". No phrases when nothing moves.
struct TakeOver {
  std::string parent;  // the number of the account it falls under; "" at the top
  std::vector<std::string> moves;
};
TakeOver SubAccountTakeOver(const std::string& number);

// Verifies the session's ledger: the store's own integrity check, every
// voucher balanced, every line with its voucher, and the balances equal to
// the sum of the posted lines. Returns one sentence per fault found; empty
// when the ledger is sound.
std::vector<std::string> CheckLedger();

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_BOOKS_H_
