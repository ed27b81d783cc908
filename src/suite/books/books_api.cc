// The functions of qxcgl/books.h, on the session's ledger.
#include "qxcgl/books.h"

#include "qxcgl/convert.h"

#include "suite/books/balances.h"
#include "suite/books/carry_forward.h"
#include "suite/books/item_balances.h"
#include "suite/books/ledger_check.h"
#include "suite/books/ledger_report.h"
#include "suite/books/period_close.h"
#include "suite/books/voucher_rules.h"
#include "suite/data/account_take_over.h"
#include "suite/data/code_tree.h"
#include "suite/data/ledger_users.h"
#include "suite/data/period_calendar.h"
#include "suite/data/record_components.h"
#include "suite/data/session_props.h"

namespace qxcgl {

// Runs in one write transaction, committed only after the new user is added.
int16_t AddUser(const std::string& name) {
  const std::string props = data::SessionProps();
  store::Lease ledger = data::LeaseLedger(props);
  store::Transaction transaction(*ledger);
  const data::WriteContext caller = data::CallerOf(props);
  // Only a user of the ledger adds others.
  data::LedgerUserId(*ledger, caller.user);
  const int16_t id = data::AddLedgerUser(*ledger, name, caller);
  transaction.Commit();
  return id;
}

// Reads with no explicit transaction, unlike the report functions below.
std::vector<LedgerUser> ListUsers() { return data::LedgerUsers(*data::LeaseLedger(data::SessionProps())); }

namespace {

// The period a report asks for (see qxcgl::ChoosePeriod).
Period ChosenPeriod(store::Connection& ledger, int32_t year, int32_t period) {
  // Year 0 means the current year; period 0 means the current period in the current year and the
  // last period of any other year, so another year of 12 periods gives 12.
  const books::CurrentPeriod current = books::ReadCurrentPeriod(ledger);
  if (year == 0) year = current.year;
  if (period == 0) {
    period = year == current.year ? current.period : static_cast<int32_t>(data::PeriodsOfYear(ledger, year).size());
  }
  return data::FindPeriod(ledger, year, period);
}

}  // namespace

// Resolves the period inside a read transaction that ends on return.
Period ChoosePeriod(int32_t year, int32_t period) {
  store::Lease ledger = data::LeaseLedger(data::SessionProps());
  store::Transaction snapshot(*ledger, store::TransactionMode::kRead);
  return ChosenPeriod(*ledger, year, period);
}

// Choosing the period and reading the balances share one read transaction, so both see the same
// ledger state.
std::vector<BalanceLine> TrialBalance(int32_t year, int32_t period) {
  store::Lease ledger = data::LeaseLedger(data::SessionProps());
  store::Transaction snapshot(*ledger, store::TransactionMode::kRead);
  const Period chosen = ChosenPeriod(*ledger, year, period);
  return books::ReadTrialBalance(*ledger, chosen.year, chosen.period);
}

// As TrialBalance, for the item balances of `item_class`.
std::vector<ItemBalanceLine> ItemBalances(const std::string& item_class, int32_t year, int32_t period) {
  store::Lease ledger = data::LeaseLedger(data::SessionProps());
  store::Transaction snapshot(*ledger, store::TransactionMode::kRead);
  const Period chosen = ChosenPeriod(*ledger, year, period);
  return books::ReadItemBalances(*ledger, item_class, chosen.year, chosen.period);
}

// As TrialBalance, for the report named `name`.
MultiColumnLedgerReport LedgerReport(const std::string& name, int32_t year, int32_t period) {
  store::Lease ledger = data::LeaseLedger(data::SessionProps());
  store::Transaction snapshot(*ledger, store::TransactionMode::kRead);
  const Period chosen = ChosenPeriod(*ledger, year, period);
  return books::ReadLedgerReport(*ledger, name, chosen.year, chosen.period);
}

// The close runs in a write transaction committed only when CloseCurrentPeriod returns.
PeriodClose ClosePeriod() {
  const std::string props = data::SessionProps();
  store::Lease ledger = data::LeaseLedger(props);
  store::Transaction transaction(*ledger);
  PeriodClose result = books::CloseCurrentPeriod(*ledger, data::CallerOf(props));
  transaction.Commit();
  return result;
}

// The period is chosen inside the same write transaction that saves the carry voucher and, with
// `post`, posts it.
CarryForward CarryProfitAndLoss(int32_t year, int32_t period, const std::string& group, bool post) {
  const std::string props = data::SessionProps();
  store::Lease ledger = data::LeaseLedger(props);
  store::Transaction transaction(*ledger);
  const Period chosen = ChosenPeriod(*ledger, year, period);
  CarryForward result =
      books::CarryProfitAndLoss(*ledger, chosen.year, chosen.period, group, post, data::CallerOf(props));
  transaction.Commit();
  return result;
}

CarryForward CarryEarnings(int32_t year, const std::string& group, bool post) {
  const std::string props = data::SessionProps();
  store::Lease ledger = data::LeaseLedger(props);
  store::Transaction transaction(*ledger);
  // Period 0 makes ChosenPeriod resolve the year alone; only chosen.year is passed on.
  const Period chosen = ChosenPeriod(*ledger, year, 0);
  CarryForward result = books::CarryEarnings(*ledger, chosen.year, group, post, data::CallerOf(props));
  transaction.Commit();
  return result;
}

TakeOver SubAccountTakeOver(const std::string& number) {
  store::Lease ledger = data::LeaseLedger(data::SessionProps());
  store::Transaction snapshot(*ledger, store::TransactionMode::kRead);
  const int32_t parent = data::ParentOf(*ledger, data::AccountTree(), 0, number);
  std::unique_ptr<store::Statement> stmt =
      ledger->Prepare("SELECT FNumber, FDetail FROM t_Account WHERE FAccountID = ?");
  stmt->Bind(1, Variant(parent));
  // A parent id with no t_Account row gives an empty TakeOver.
  if (!stmt->Step()) return {};
  TakeOver take_over{CStr(stmt->Column(0)), {}};
  // Moves are listed only when the parent is a detail account.
  if (CLng(stmt->Column(1)) != 0) take_over.moves = data::DetailUses(*ledger, parent);
  return take_over;
}

std::vector<std::string> CheckLedger() {
  store::Lease ledger = data::LeaseLedger(data::SessionProps());
  // Runs all checks in one read transaction, so they see one state of the ledger.
  store::Transaction snapshot(*ledger, store::TransactionMode::kRead);
  return books::FindLedgerFaults(*ledger);
}

}  // namespace qxcgl
