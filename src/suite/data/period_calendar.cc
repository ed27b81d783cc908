#include "suite/data/period_calendar.h"

#include <memory>
#include <string>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/pool.h"
#include "suite/data/profile_store.h"
#include "suite/data/record_components.h"
#include "suite/data/session_props.h"

namespace qxcgl::data {
namespace {

// The day of d as stored: YYYY-MM-DD.
std::string DayText(Date d) { return FormatDate(d, "yyyy-mm-dd"); }
Date DayOf(const std::string& text) { return CDate(Variant(text)); }

// The day of a date the caller gives; 5 naming `what` when d is no date.
std::string GivenDay(Date d, const std::string& what) {
  try {
    return DayText(d);
  } catch (const AutomationError&) {
    Raise(err::kInvalidCall, what + " is not a date from 0100-01-01 to 9999-12-31");
  }
}

double ProfileNumber(store::Connection& ledger, const char* profile_id) {
  return Val(ProfileValue(ledger, "GL", profile_id));
}

bool ByMonth(store::Connection& ledger) {
  return ProfileNumber(ledger, "PeriodByMonth") != 0 && ProfileNumber(ledger, "PeriodCount") == 12;
}

void CheckYear(int32_t year) {
  if (year < 100 || year > 9999) {
    Raise(err::kInvalidCall, "the calendar has no year " + std::to_string(year) + "; years run from 100 to 9999");
  }
}

Period MonthPeriod(int32_t year, int32_t month) {
  return {year, month, MakeDate(year, month, 1), MakeDate(year, month + 1, 0)};
}

// Rows of FYear, FPeriod, FStartDate, FEndDate.
Period PeriodOfRow(const store::Statement& row) {
  return {CLng(row.Column(0)), CLng(row.Column(1)), DayOf(CStr(row.Column(2))), DayOf(CStr(row.Column(3)))};
}

std::unique_ptr<store::Statement> SelectPeriods(store::Connection& ledger, const std::string& where,
                                                std::vector<Variant> values) {
  std::unique_ptr<store::Statement> stmt =
      ledger.Prepare("SELECT FYear, FPeriod, FStartDate, FEndDate FROM t_Period WHERE " + where +
                     " ORDER BY FYear, FPeriod");
  stmt->BindAll(values);
  return stmt;
}

int32_t PeriodsDefined(store::Connection& ledger, int32_t year) {
  std::unique_ptr<store::Statement> stmt = ledger.Prepare("SELECT count(*) FROM t_Period WHERE FYear = ?");
  stmt->Bind(1, Variant(year));
  return stmt->Step() ? CLng(stmt->Column(0)) : 0;
}

}  // namespace

std::vector<Period> PeriodsOfYear(store::Connection& ledger, int32_t year) {
  CheckYear(year);
  std::vector<Period> periods;
  if (ByMonth(ledger)) {
    for (int32_t month = 1; month <= 12; ++month) periods.push_back(MonthPeriod(year, month));
    return periods;
  }
  std::unique_ptr<store::Statement> rows = SelectPeriods(ledger, "FYear = ?", {Variant(year)});
  while (rows->Step()) periods.push_back(PeriodOfRow(*rows));
  return periods;
}

Period FindPeriod(store::Connection& ledger, int32_t year, int32_t period) {
  const std::string which = "period " + std::to_string(period) + " of " + std::to_string(year);
  if (ByMonth(ledger)) {
    if (year < 100 || year > 9999 || period < 1 || period > 12) {
      Raise(err::kInvalidCall,
            "the calendar has no " + which + ": it has one period per month, 1 to 12, in the years 100 to 9999");
    }
    return MonthPeriod(year, period);
  }
  std::unique_ptr<store::Statement> row =
      SelectPeriods(ledger, "FYear = ? AND FPeriod = ?", {Variant(year), Variant(period)});
  if (row->Step()) return PeriodOfRow(*row);
  const int32_t defined = PeriodsDefined(ledger, year);
  const std::string held = defined == 0 ? "no periods are defined for " + std::to_string(year)
                                        : std::to_string(year) + " has periods 1 to " + std::to_string(defined);
  Raise(err::kInvalidCall, "the calendar has no " + which + ": " + held);
}

Period PeriodHolding(store::Connection& ledger, Date d) {
  const std::string day = DayText(d);
  if (ByMonth(ledger)) return MonthPeriod(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)));
  std::unique_ptr<store::Statement> row =
      SelectPeriods(ledger, "FStartDate <= ? AND FEndDate >= ?", {Variant(day), Variant(day)});
  if (!row->Step()) Raise(err::kInvalidCall, "no period of the calendar holds the day " + day);
  return PeriodOfRow(*row);
}

void DefinePeriods(store::Connection& ledger, int32_t year, const std::vector<Date>& starts, Date last_end,
                   const WriteContext& context) {
  if (year < 1900 || year > 9998) {
    Raise(err::kInvalidCall, "the year must lie between 1900 and 9998, not " + std::to_string(year));
  }
  const int32_t count = static_cast<int32_t>(starts.size());
  if (count < 1 || count > 24) {
    Raise(err::kInvalidCall, "a year has from 1 to 24 periods, not " + std::to_string(count));
  }
  std::vector<std::string> days;
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = "period " + std::to_string(i + 1);
    days.push_back(GivenDay(starts[i], "the start of " + name));
    if (i > 0 && days[i] <= days[i - 1]) {
      Raise(err::kInvalidCall, name + " must start after period " + std::to_string(i) + " (" + days[i - 1] +
                                   "), not on " + days[i]);
    }
  }
  const std::string end = GivenDay(last_end, "the end of the last period");
  if (end < days.back()) {
    Raise(err::kInvalidCall, "the last period must end on or after its start " + days.back() + ", not on " + end);
  }
  std::unique_ptr<store::Statement> other = SelectPeriods(
      ledger, "FYear <> ? AND FStartDate <= ? AND FEndDate >= ?", {Variant(year), Variant(end), Variant(days[0])});
  if (other->Step()) {
    const Period taken = PeriodOfRow(*other);
    Raise(err::kInvalidCall, "period " + std::to_string(taken.period) + " of " + std::to_string(taken.year) +
                                 " (" + DayText(taken.start) + " to " + DayText(taken.end) +
                                 ") overlaps the periods of " + std::to_string(year) + " (" + days[0] + " to " +
                                 end + ")");
  }
  // The years beside it that have periods must join it: no day between
  // two defined years may lie outside every period.
  const std::vector<Period> before = PeriodsOfYear(ledger, year - 1);
  if (!before.empty() && before.back().end.days + 1 != DayOf(days[0]).days) {
    Raise(err::kInvalidCall, "the periods of " + std::to_string(year) + " must start on " +
                                 DayText(Date{before.back().end.days + 1}) + ", the day after " +
                                 std::to_string(year - 1) + " ends, not on " + days[0]);
  }
  const std::vector<Period> after = PeriodsOfYear(ledger, year + 1);
  if (!after.empty() && DayOf(end).days + 1 != after.front().start.days) {
    Raise(err::kInvalidCall, "the periods of " + std::to_string(year) + " must end on " +
                                 DayText(Date{after.front().start.days - 1}) + ", the day before " +
                                 std::to_string(year + 1) + " starts, not on " + end);
  }
  const double current = ProfileNumber(ledger, "CurrentPeriod");
  if (count < current) {
    Raise(err::kInvalidCall, "the current period is " + FormatNumber(current) +
                                 " (GL/CurrentPeriod), so a year needs at least that many periods, not " +
                                 std::to_string(count));
  }

  const bool replaced = PeriodsDefined(ledger, year) > 0;
  std::unique_ptr<store::Statement> remove = ledger.Prepare("DELETE FROM t_Period WHERE FYear = ?");
  remove->Bind(1, Variant(year));
  remove->Step();
  std::unique_ptr<store::Statement> insert =
      ledger.Prepare("INSERT INTO t_Period (FYear, FPeriod, FStartDate, FEndDate) VALUES (?, ?, ?, ?)");
  for (int32_t i = 0; i < count; ++i) {
    const std::string last_day = i + 1 < count ? DayText(Date{DayOf(days[i + 1]).days - 1}) : end;
    insert->Reset();
    insert->BindAll(std::vector<Variant>{Variant(year), Variant(i + 1), Variant(days[i]), Variant(last_day)});
    insert->Step();
  }
  RecordAudit(ledger, "period calendar", year, replaced ? Operation::kUpdate : Operation::kCreate, context);
  WriteProfile(ledger, "GL", "PeriodByMonth", "0", context);
  WriteProfile(ledger, "GL", "PeriodCount", std::to_string(count), context);
}

}  // namespace qxcgl::data

namespace qxcgl {

std::vector<Period> ListPeriods(int year) {
  store::Lease ledger = data::LeaseLedger(data::SessionProps());
  return data::PeriodsOfYear(*ledger, year);
}

void SetPeriods(int year, const std::vector<Date>& starts, Date last_end) {
  const std::string props = data::SessionProps();
  store::Lease ledger = data::LeaseLedger(props);
  store::Transaction transaction(*ledger);
  data::DefinePeriods(*ledger, year, starts, last_end, data::CallerOf(props));
  transaction.Commit();
}

}  // namespace qxcgl
