// The ledger rules a voucher write keeps, run by the generic writer inside
// the write's transaction; a broken rule raises an automation error that
// says what is wrong (which line, which account) and nothing is stored.
//
// A voucher:
//  * is written by a user of the ledger; a new one's preparer is that user;
//  * is dated: its year and period come from the date through the period
//    calendar when they are 0 and must agree with it when given, and a date
//    in a closed period (before the profile's current period) is refused;
//  * is numbered within its year, period and group: number 0 takes the next
//    free number, an explicit number must be free (deleted vouchers keep
//    theirs); the group is given by identifier or by word (FGroup), 1 when
//    neither is given;
//  * has at least two lines whose debit total equals the credit total
//    exactly, stored with it as FDebitTotal and FCreditTotal;
//  * cannot be changed or deleted once checked or posted;
//  * keeps the account rules of its group (account_ranges.h);
//  * keeps one cash-flow row (t_CashFlow) per line with a cash-flow item.
// A line names a detail account (by FAccountID, or by FAccountNumber when
// that is 0), an existing currency (the base currency when none), a side
// (FDC 1 debit, 0 credit) and a non-zero amount within Currency's range;
// negative amounts are red entries. A voucher line may not name the ledger
// account of a closed internal account.
#ifndef QXCGL_SUITE_BOOKS_VOUCHER_RULES_H_
#define QXCGL_SUITE_BOOKS_VOUCHER_RULES_H_

#include <cstdint>
#include <string>

#include "store/connection.h"
#include "suite/data/record_kind.h"

namespace qxcgl::books {

class VoucherRules final : public data::KindRules {
 public:
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary& record,
                   store::ColumnValues& values) const override;
  void BeforeDelete(store::Connection& connection, const data::WriteEvent& event) const override;
  void AfterWrite(store::Connection& connection, const data::WriteEvent& event) const override;
};

class EntryRules final : public data::KindRules {
 public:
  // amount_required: a line's amount must not be 0 (voucher lines; a
  // template's lines may leave it 0).
  explicit EntryRules(bool amount_required) : amount_required_(amount_required) {}
  void BeforeStore(store::Connection& connection, const data::WriteEvent& event, const Dictionary& record,
                   store::ColumnValues& values) const override;

 private:
  bool amount_required_;
};

// What the workflow needs to know of a stored voucher.
struct VoucherState {
  int32_t id = 0;
  int32_t year = 0;
  int32_t period = 0;
  std::string key;  // "YEAR/PERIOD/GROUP/NUMBER", for messages
  bool checked = false;
  bool posted = false;
  int16_t preparer = -1;
  int16_t checker = -1;
  int16_t approver = -1;
};

// The stored voucher `id`. Raises 5 when there is none or it is deleted.
VoucherState ReadVoucherState(store::Connection& connection, int32_t id);

// ReadVoucherState for a write that the state decides: the voucher stays
// as read until the transaction ends (a concurrent writer of it waits, and
// then decides on what this one left), and so do the periods
// (data::HoldPeriods, shared). REQUIRES: inside a write transaction.
VoucherState LockVoucherState(store::Connection& connection, int32_t id);

// Raises store::kRuleBroken when period `period` of `year` lies before the
// profile's current period (it is closed); `doing` says what was refused.
// Holds the periods shared (data::HoldPeriods).
// REQUIRES: inside a write transaction.
void RequireOpenPeriod(store::Connection& connection, int32_t year, int32_t period, const std::string& doing);

// The profile's current year and period.
struct CurrentPeriod {
  int32_t year = 0;
  int32_t period = 0;
};
CurrentPeriod ReadCurrentPeriod(store::Connection& connection);

}  // namespace qxcgl::books

#endif  // QXCGL_SUITE_BOOKS_VOUCHER_RULES_H_
