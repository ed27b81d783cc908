// The settlement centre's interest run on the session's ledger: the
// interest its internal accounts have earned or owe for the days since
// their last interest date, reckoned, and posted as vouchers.
//
// Which accounts: every internal account that is open (not closed) and
// has interest on (FInt), in the order of their codes (FAcnt).
//
// Which days: from the account's last interest date (FLastIntDate,
// included) to the day `to` (excluded), so days = to - last interest date.
// A `to` equal to the last interest date reckons 0 days and no interest.
//
// The balance of a day: the end-of-day balance of the account's ledger
// account in the base currency, signed on the credit side (credit - debit;
// positive: a deposit the centre owes its client, negative: an overdraft).
// It is the opening balance of the year of the period calendar that holds
// the first day, plus every posted, not deleted voucher line of the
// account in that year or later dated on or before the day. Unposted
// vouchers do not count.
//
// Deposit days (balance > 0) earn interest at the deposit rate in effect on
// the day: the account's rate schedule (each rate applies from its date
// on; before the first date the first rate applies; without a schedule
// the account's FRate), of type FRateType with FRateDays. Overdraft days
// (balance < 0) are charged at FTZRate, FTZRateType, FTZRateDays, which
// have no schedule; the overdraft interest is a positive amount the client
// owes.
//
// Rate types and the interest of one day on a balance B:
//   3  an annual rate in percent: B * rate / 100 / 365 when the days field
//      is 365, else B * rate / 100 / 360;
//   2  a monthly rate in per mille on a 30-day month: B * rate / 1000 / 30;
//   1  a daily rate in per ten-thousand: B * rate / 10000;
//   0  a rate in percent per term of N days, N the days field:
//      B * rate / 100 / N; N = 0 earns nothing.
// Rates lie from 0 to kMaxInterestRate in their type's unit and count to
// six decimals. The daily amounts are summed exactly and
// the sum is rounded to cents, half away from zero, once per account and
// side.
//
// Tax: the profile's SC/SCIntTaxRate (percent; blank is 0) of the deposit
// interest, rounded to cents half away from zero, is withheld.
#ifndef QXCGL_INTEREST_H_
#define QXCGL_INTEREST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxcgl/variant.h"

#pragma GCC visibility push(default)
namespace qxcgl {

// The highest rate an internal account takes, deposit or overdraft, in
// the unit of its rate type (percent a year, per mille a month, ...): no
// bank rate comes near it, and the interest of any balance at it stays
// far within the range of amounts.
constexpr double kMaxInterestRate = 1000;

// A run of days over which one deposit rate applied.
struct InterestRateSpan {
  Date from{};        // the first day
  int32_t days = 0;   // how many days from `from` on
  double rate = 0;    // in the unit of the account's rate type
};

// What one internal account earned or owes for its days.
struct InterestLine {
  std::string acnt;            // the internal account's code (FAcnt)
  std::string name;            // its name (FAcntName)
  std::string account_number;  // the number of its ledger account
  Date from{};                 // the first day reckoned: the last interest date
  Date to{};                   // the day after the last day reckoned
  int32_t days = 0;            // to - from
  // The deposit side: the sum of the balances of the deposit days, the
  // deposit rates of the days reckoned (in date order; none for 0 days)
  // and their rate type and days field, the gross interest and the tax
  // withheld from it.
  Currency deposit_balance_days;
  std::vector<InterestRateSpan> deposit_rates;
  int32_t rate_type = 3;
  int32_t rate_days = 1;
  Currency interest;
  Currency tax;
  // The overdraft side: the sum of the overdrawn amounts of the overdraft
  // days (positive), its rate terms, and the interest charged (positive).
  Currency overdraft_balance_days;
  double overdraft_rate = 0;
  int32_t overdraft_rate_type = 3;
  int32_t overdraft_rate_days = 1;
  Currency overdraft_interest;
};

// The interest of every reckoned internal account up to the day `to`
// (excluded), one line per account in code order, as the rules above
// describe. Nothing is written. Raises 5 naming the account and its last
// interest date when `to` lies before the last interest date of a
// reckoned account, 5 naming the day when the period calendar holds no
// period for an account's first day, 5 for a profile SC/SCIntTaxRate that
// is no number, and 6 for amounts beyond Currency's range.
std::vector<InterestLine> ReckonInterest(Date to);

// What posting the interest wrote.
struct InterestPosting {
  std::vector<InterestLine> lines;    // as ReckonInterest reckons them
  std::vector<std::string> vouchers;  // the vouchers saved, "YEAR/PERIOD/GROUP/NUMBER"
};

// Reckons the interest as ReckonInterest does and books it, all or
// nothing:
//  * vouchers dated `to` in the default voucher group, prepared by the
//    session's user, saved but not posted (they are checked and posted as
//    any voucher);
//  * deposit interest: debit the account's interest account (FIntAcctID)
//    with the gross interest, credit the internal account's ledger account
//    with the interest net of tax, and credit the account whose identifier
//    is the profile's SC/SCIntTaxAcct with the tax;
//  * overdraft interest: debit the internal account's ledger account,
//    credit its overdraft interest account (FODAcctID; FIntAcctID when it
//    has none);
//  * each line explained as "结息 <code> <first day>至<last day>"
//    (days as yyyy-mm-dd);
//  * one voucher for all accounts, or one per account with interest when
//    SC/SCIntToOneVch is "0"; an account whose interest and overdraft
//    interest round to 0 adds no lines, and no voucher is saved when
//    nothing is due;
//  * the last interest date of every reckoned account becomes `to`.
// Raises, and writes nothing, as ReckonInterest does; 0x80045013 when
// `to` lies in a closed period (and any account has days to reckon);
// 0x80045012 naming the internal account when it lacks the interest
// account a line needs, and when tax is due without a detail account
// under SC/SCIntTaxAcct; 0x80045011 / 0x80045013 naming the internal
// account when its interest account does not exist / has sub-accounts;
// and whatever the voucher rules raise.
InterestPosting PostInterest(Date to);

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_INTEREST_H_
