#include "suite/settlement/interest.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "qxcgl/convert.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/filter.h"
#include "suite/books/balances.h"
#include "suite/books/made_vouchers.h"
#include "suite/books/voucher_rules.h"
#include "suite/data/period_calendar.h"
#include "suite/data/profile_store.h"
#include "suite/data/record_io.h"
#include "suite/settlement/acnt_components.h"

namespace qxcgl::settlement {
namespace {

using Wide = __int128;

// Rates count to this many decimals: a stored rate r stands for
// round(r * kRateScale) / kRateScale, so that the sums stay exact.
constexpr int64_t kRateScale = 1'000'000;
// Ten-thousandths (Currency's unit) per cent.
constexpr int64_t kPerCent = 100;

int64_t DayOf(double days) { return static_cast<int64_t>(std::floor(days)); }
Date DateOf(int64_t day) { return Date{static_cast<double>(day)}; }
std::string DayText(int64_t day) { return FormatDate(DateOf(day), "yyyy-mm-dd"); }

// REQUIRES: 0 <= rate <= kMaxInterestRate (see RequireRate).
int64_t ScaledRate(double rate) { return std::llround(rate * static_cast<double>(kRateScale)); }

// Raises naming the internal account unless `rate` lies from 0 to
// kMaxInterestRate, where the account rules keep it (an older ledger may
// hold another): within it, every product and sum of the run fits in Wide.
void RequireRate(double rate, const std::string& acnt, const char* which) {
  if (rate >= 0 && rate <= kMaxInterestRate) return;
  Raise(store::kRuleBroken, "internal account " + acnt + ": its " + which + " " + FormatNumber(rate) +
                                " lies outside 0 to " + FormatNumber(kMaxInterestRate) +
                                ", so its interest cannot be reckoned");
}

// n / d rounded half away from zero. REQUIRES: d > 0.
Wide RoundedQuotient(Wide n, Wide d) {
  Wide q = n / d;
  const Wide r = n % d;
  if (2 * (r < 0 ? -r : r) >= d) q += n < 0 ? -1 : 1;
  return q;
}

// value as a Currency count; raises 6 naming `what` beyond its range.
Currency CurrencyOf(Wide value, const std::string& what) {
  if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min()) {
    Raise(err::kOverflow, what + " is beyond the range of an amount");
  }
  return Currency{static_cast<int64_t>(value)};
}

// What one day's rate is divided by, so that rate / divisor is the share
// of the balance earned in a day: 100 * 365 or 100 * 360 (annual percent),
// 1000 * 30 (monthly per mille), 10000 (daily per ten-thousand), 100 * N
// (percent per term of N days). 0 when no interest is earned (a term of
// 0 days).
int64_t DailyDivisor(int32_t type, int32_t days) {
  switch (type) {
    case 3:
      return 100 * (days == 365 ? 365 : 360);
    case 2:
      return 1000 * 30;
    case 1:
      return 10000;
    default:
      return days > 0 ? int64_t{100} * days : 0;
  }
}

// Σ scaled rate × balance (ten-thousandths) over the days, in cents,
// rounded once.
Currency InterestOf(Wide rated_sum, int64_t divisor, const std::string& what) {
  if (divisor == 0) return Currency{};
  const Wide cents = RoundedQuotient(rated_sum, Wide{divisor} * kRateScale * kPerCent);
  return CurrencyOf(cents * kPerCent, what);
}

// An internal account as the run reads it.
struct Acnt {
  int32_t id = 0;
  int32_t account_id = 0;  // its ledger account
  int32_t interest_account = 0;
  int32_t overdraft_account = 0;
  int64_t from = 0;  // the last interest date
  double rate = 0;
  double overdraft_rate = 0;
  InterestLine line;
};

int32_t WholeOf(const Variant& value) { return static_cast<int32_t>(std::lround(CDbl(value))); }

std::vector<Acnt> ReckonedAcnts(store::Connection& ledger) {
  std::unique_ptr<store::Statement> rows = ledger.Prepare(
      "SELECT FAcntID, FAcnt, FAcntName, FNumber, FAccountID, FIntAcctID, FODAcctID, FLastIntDate, FRate, "
      "FRateType, FRateDays, FTZRate, FTZRateType, FTZRateDays FROM v_Acnt WHERE FDeleted = 0 AND FInt <> 0 "
      "ORDER BY FAcnt");
  std::vector<Acnt> acnts;
  while (rows->Step()) {
    Acnt a;
    a.id = CLng(rows->Column(0));
    a.line.acnt = CStr(rows->Column(1));
    a.line.name = CStr(rows->Column(2));
    a.line.account_number = rows->Column(3).IsNull() ? "" : CStr(rows->Column(3));
    a.account_id = CLng(rows->Column(4));
    a.interest_account = CLng(rows->Column(5));
    a.overdraft_account = CLng(rows->Column(6));
    a.from = DayOf(CDbl(rows->Column(7)));
    a.rate = CDbl(rows->Column(8));
    a.line.rate_type = WholeOf(rows->Column(9));
    a.line.rate_days = WholeOf(rows->Column(10));
    a.overdraft_rate = CDbl(rows->Column(11));
    a.line.overdraft_rate = a.overdraft_rate;
    a.line.overdraft_rate_type = WholeOf(rows->Column(12));
    a.line.overdraft_rate_days = WholeOf(rows->Column(13));
    acnts.push_back(std::move(a));
  }
  return acnts;
}

// The deposit rate schedule: from each day on, its rate.
std::vector<std::pair<int64_t, double>> RateSchedule(store::Connection& ledger, const Acnt& acnt) {
  std::unique_ptr<store::Statement> rows =
      ledger.Prepare("SELECT FDate, FRate FROM t_AcntRate WHERE FAcntID = ?1 ORDER BY FDate");
  rows->Bind(1, Variant(acnt.id));
  std::vector<std::pair<int64_t, double>> schedule;
  while (rows->Step()) schedule.emplace_back(DayOf(CDbl(rows->Column(0))), CDbl(rows->Column(1)));
  if (schedule.empty()) schedule.emplace_back(std::numeric_limits<int64_t>::min(), acnt.rate);
  return schedule;
}

// A change of the account's balance: the day it takes effect at its end,
// and the amount, signed on the credit side.
struct Movement {
  int64_t day = 0;
  int64_t amount = 0;
};

// The balance of the account at the start of the year Y0 that holds its
// first day, and the posted lines of Y0 and later years dated before `to`,
// in date order.
std::pair<int64_t, std::vector<Movement>> BalanceHistory(store::Connection& ledger, const Acnt& acnt, int64_t to) {
  const int32_t year = data::PeriodHolding(ledger, DateOf(acnt.from)).year;
  std::unique_ptr<store::Statement> opening = ledger.Prepare(
      "SELECT SUM(FCredit - FDebit) FROM t_Balance WHERE FYear = ?1 AND FPeriod = 0 AND FAccountID = ?2");
  opening->BindAll(std::vector<Variant>{Variant(year), Variant(acnt.account_id)});
  const int64_t start = opening->Step() ? books::AmountOf(opening->Column(0)).scaled : 0;
  opening.reset();

  std::unique_ptr<store::Statement> lines = ledger.Prepare(
      "SELECT v.FDate, CASE e.FDC WHEN 0 THEN e.FAmount ELSE -e.FAmount END FROM t_VoucherEntry e "
      "JOIN t_Voucher v ON v.FVoucherID = e.FVoucherID WHERE e.FAccountID = ?1 AND v.FPosted <> 0 "
      "AND v.FDeleted = 0 AND v.FYear >= ?2 AND v.FDate < ?3 ORDER BY v.FDate");
  lines->BindAll(std::vector<Variant>{Variant(acnt.account_id), Variant(year), Variant(static_cast<double>(to))});
  std::vector<Movement> movements;
  while (lines->Step()) {
    movements.push_back({DayOf(CDbl(lines->Column(0))), books::AmountOf(lines->Column(1)).scaled});
  }
  return {start, std::move(movements)};
}

// The profile's tax rate in percent as an exact fraction: numerator and
// denominator (a power of ten); 0/1 when blank.
std::pair<int64_t, int64_t> TaxRate(store::Connection& ledger) {
  const std::string text = data::ProfileValue(ledger, "SC", "SCIntTaxRate");
  int64_t numerator = 0;
  int64_t denominator = 1;
  bool point = false;
  bool digits = false;
  int count = 0;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9' || ++count > 15) {
      Raise(err::kInvalidCall, "the interest tax rate (profile SC/SCIntTaxRate) '" + text +
                                   "' is no percentage: it must be a number such as 20 or 5.5");
    }
    digits = true;
    numerator = numerator * 10 + (c - '0');
    if (point) denominator *= 10;
  }
  if (!text.empty() && !digits) {
    Raise(err::kInvalidCall, "the interest tax rate (profile SC/SCIntTaxRate) '" + text + "' is no percentage");
  }
  return {numerator, denominator};
}

// Reckons one account's line (its days reckoned already).
void Reckon(store::Connection& ledger, Acnt& acnt, int64_t to, std::pair<int64_t, int64_t> tax_rate) {
  InterestLine& line = acnt.line;
  if (line.days == 0) return;
  const auto schedule = RateSchedule(ledger, acnt);
  for (const auto& [day, rate] : schedule) RequireRate(rate, line.acnt, "deposit rate");
  RequireRate(acnt.overdraft_rate, line.acnt, "overdraft rate");
  const auto [start, movements] = BalanceHistory(ledger, acnt, to);
  const std::string what = "the interest of internal account " + line.acnt;

  int64_t balance = start;
  size_t next_move = 0;
  size_t rate_index = 0;  // the schedule's row in effect (the first before its first day)
  Wide deposit_sum = 0, deposit_rated = 0, overdraft_sum = 0;
  for (int64_t day = acnt.from; day < to; ++day) {
    while (next_move < movements.size() && movements[next_move].day <= day) {
      if (__builtin_add_overflow(balance, movements[next_move++].amount, &balance)) {
        Raise(err::kOverflow, what + ": the balance on " + DayText(day) + " is beyond the range of an amount");
      }
    }
    while (rate_index + 1 < schedule.size() && schedule[rate_index + 1].first <= day) ++rate_index;
    const double rate = schedule[rate_index].second;
    if (line.deposit_rates.empty() || ScaledRate(line.deposit_rates.back().rate) != ScaledRate(rate)) {
      line.deposit_rates.push_back({DateOf(day), 0, rate});
    }
    ++line.deposit_rates.back().days;
    if (balance > 0) {
      deposit_sum += balance;
      deposit_rated += Wide{balance} * ScaledRate(rate);
    } else if (balance < 0) {
      overdraft_sum -= balance;
    }
  }
  line.deposit_balance_days = CurrencyOf(deposit_sum, what + ": the balance-days");
  line.overdraft_balance_days = CurrencyOf(overdraft_sum, what + ": the overdraft balance-days");
  line.interest = InterestOf(deposit_rated, DailyDivisor(line.rate_type, line.rate_days), what);
  line.overdraft_interest = InterestOf(overdraft_sum * ScaledRate(acnt.overdraft_rate),
                                       DailyDivisor(line.overdraft_rate_type, line.overdraft_rate_days),
                                       "the overdraft " + what.substr(4));
  const Wide interest_cents = line.interest.scaled / kPerCent;
  line.tax = CurrencyOf(
      RoundedQuotient(interest_cents * tax_rate.first, Wide{tax_rate.second} * 100) * kPerCent, what + ": the tax");
}

std::vector<Acnt> ReckonAll(store::Connection& ledger, Date to) {
  const int64_t end = DayOf(to.days);
  std::vector<Acnt> acnts = ReckonedAcnts(ledger);
  for (Acnt& acnt : acnts) {
    if (end < acnt.from) {
      Raise(err::kInvalidCall, "cannot reckon interest to " + DayText(end) + ": internal account " + acnt.line.acnt +
                                   " has its interest reckoned up to its last interest date " + DayText(acnt.from));
    }
    acnt.line.from = DateOf(acnt.from);
    acnt.line.to = DateOf(end);
    if (end - acnt.from > std::numeric_limits<int32_t>::max()) {
      Raise(err::kOverflow, "cannot reckon interest to " + DayText(end) + ": too many days");
    }
    acnt.line.days = static_cast<int32_t>(end - acnt.from);
  }
  const auto tax_rate = TaxRate(ledger);
  for (Acnt& acnt : acnts) Reckon(ledger, acnt, end, tax_rate);
  return acnts;
}

// Raises naming the internal account unless `id` is a detail account of
// the chart; `role` says which of its accounts it is.
void RequireDetailAccount(store::Connection& ledger, int32_t id, const std::string& acnt, const std::string& role) {
  const std::string who = "internal account " + acnt;
  if (id == 0) Raise(store::kMissingValue, who + " has interest to book but no " + role);
  std::unique_ptr<store::Statement> found =
      ledger.Prepare("SELECT FNumber, FDetail FROM t_Account WHERE FAccountID = ?1");
  found->Bind(1, Variant(id));
  if (!found->Step()) {
    Raise(store::kBrokenReference, who + ": its " + role + " (identifier " + std::to_string(id) + ") does not exist");
  }
  if (CLng(found->Column(1)) == 0) {
    Raise(store::kRuleBroken, who + ": its " + role + " " + CStr(found->Column(0)) +
                                  " has sub-accounts; interest is booked to a detail account");
  }
}

// The account that takes the withheld tax: the identifier the profile's
// SC/SCIntTaxAcct gives, which must be a detail account.
int32_t TaxAccount(store::Connection& ledger, const std::string& acnt) {
  const std::string text = data::ProfileValue(ledger, "SC", "SCIntTaxAcct");
  const std::string who = "internal account " + acnt;
  int32_t id = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || id > 100'000'000) {
      id = -1;
      break;
    }
    id = id * 10 + (c - '0');
  }
  std::unique_ptr<store::Statement> found =
      ledger.Prepare("SELECT FNumber, FDetail FROM t_Account WHERE FAccountID = ?1");
  found->Bind(1, Variant(id));
  if (id <= 0 || !found->Step() || CLng(found->Column(1)) == 0) {
    Raise(store::kMissingValue, who + " has interest tax withheld, but the profile's SC/SCIntTaxAcct ('" + text +
                                    "') names no detail account to credit it to");
  }
  return id;
}

// The voucher lines that book one account's interest; none when nothing
// is due.
std::vector<DictionaryPtr> BookingLines(store::Connection& ledger, const Acnt& acnt, int64_t to) {
  const InterestLine& line = acnt.line;
  std::vector<DictionaryPtr> lines;
  if (line.interest.scaled == 0 && line.overdraft_interest.scaled == 0) return lines;
  const std::string explanation = "结息 " + line.acnt + " " + DayText(acnt.from) + "至" + DayText(to - 1);
  if (line.interest.scaled != 0) {
    RequireDetailAccount(ledger, acnt.interest_account, line.acnt, "interest account (FIntAcctID)");
    lines.push_back(books::MadeLine(acnt.interest_account, 1, line.interest, explanation));
    const Currency net{line.interest.scaled - line.tax.scaled};
    if (net.scaled != 0) lines.push_back(books::MadeLine(acnt.account_id, 0, net, explanation));
    if (line.tax.scaled != 0) lines.push_back(books::MadeLine(TaxAccount(ledger, line.acnt), 0, line.tax, explanation));
  }
  if (line.overdraft_interest.scaled != 0) {
    const bool own = acnt.overdraft_account != 0;
    const int32_t credit = own ? acnt.overdraft_account : acnt.interest_account;
    RequireDetailAccount(ledger, credit, line.acnt,
                         own ? "overdraft interest account (FODAcctID)"
                             : "overdraft interest account (FODAcctID) nor interest account (FIntAcctID)");
    lines.push_back(books::MadeLine(acnt.account_id, 1, line.overdraft_interest, explanation));
    lines.push_back(books::MadeLine(credit, 0, line.overdraft_interest, explanation));
  }
  return lines;
}

// Saves a voucher dated `to` with the lines in the default group; its key.
std::string SaveVoucher(store::Connection& ledger, int64_t to, const std::vector<DictionaryPtr>& lines,
                        const data::WriteContext& caller) {
  const int32_t id = books::SaveMadeVoucher(ledger, DateOf(to), "结息至" + DayText(to - 1), "", lines, caller);
  return books::ReadVoucherState(ledger, id).key;
}

}  // namespace

std::vector<InterestLine> ReckonInterest(store::Connection& ledger, Date to) {
  std::vector<InterestLine> lines;
  for (Acnt& acnt : ReckonAll(ledger, to)) lines.push_back(std::move(acnt.line));
  return lines;
}

InterestPosting PostInterest(store::Connection& ledger, Date to, const data::WriteContext& caller) {
  store::Transaction transaction(ledger);
  // One run at a time reckons from the last interest dates, so that no
  // two runs book the same days.
  store::HoldKey(ledger, "interest run");
  const int64_t end = DayOf(to.days);
  std::vector<Acnt> acnts = ReckonAll(ledger, to);
  InterestPosting posting;

  bool advancing = false;
  for (const Acnt& acnt : acnts) advancing = advancing || acnt.line.days > 0;
  if (advancing) {
    const Period period = data::PeriodHolding(ledger, DateOf(end));
    books::RequireOpenPeriod(ledger, period.year, period.period, "book interest on " + DayText(end));
  }

  const bool one_voucher = data::ProfileValue(ledger, "SC", "SCIntToOneVch") != "0";
  std::vector<DictionaryPtr> shared;
  for (const Acnt& acnt : acnts) {
    std::vector<DictionaryPtr> lines = BookingLines(ledger, acnt, end);
    if (lines.empty()) continue;
    if (one_voucher) {
      shared.insert(shared.end(), lines.begin(), lines.end());
    } else {
      posting.vouchers.push_back(SaveVoucher(ledger, end, lines, caller));
    }
  }
  if (!shared.empty()) posting.vouchers.push_back(SaveVoucher(ledger, end, shared, caller));

  for (const Acnt& acnt : acnts) {
    if (acnt.line.days == 0) continue;
    const DictionaryPtr record = data::ReadRecord(ledger, AcntKind(), store::ColumnEquals("FAcntID", Variant(acnt.id)));
    record->SetItem("FLastIntDate", Variant(DateOf(end)));
    data::UpdateRecord(ledger, AcntKind(), acnt.id, *record, caller);
  }
  transaction.Commit();
  for (Acnt& acnt : acnts) posting.lines.push_back(std::move(acnt.line));
  return posting;
}

}  // namespace qxcgl::settlement
