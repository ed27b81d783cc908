/*
 * Answers a ledger's period questions from one of two calendars, chosen anew on each call by the
 * GL profile: one period per month computed from the year, or the rows of t_Period. PeriodsOfYear,
 * FindPeriod and PeriodHolding only read. DefinePeriods takes the "periods" key exclusively,
 * checks the new starts, writes t_Period and switches the profile to t_Period mode. It then
 * re-reads each replaced year, raising when a closed period changed or a voucher would change
 * period, and relies on the caller's transaction to undo its writes. SetPeriods wraps it in that
 * transaction for the session's ledger.
 */
#include "suite/data/period_calendar.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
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
  // Formatting the date is itself the range check: a failure of DayText comes out as
  // err::kInvalidCall with the range in words, instead of the conversion's own error.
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
  // Month mode needs both profiles; with PeriodByMonth 1 and PeriodCount 13, say, the calendar
  // comes from t_Period instead.
  return ProfileNumber(ledger, "PeriodByMonth") != 0 && ProfileNumber(ledger, "PeriodCount") == 12;
}

void CheckYear(int32_t year) {
  // The same range as the dates DayText accepts, so a month calendar never builds a day it cannot
  // format.
  if (year < 100 || year > 9999) {
    Raise(err::kInvalidCall, "the calendar has no year " + std::to_string(year) + "; years run from 100 to 9999");
  }
}

Period MonthPeriod(int32_t year, int32_t month) {
  // The end is asked of MakeDate as day 0 of the following month (month 13 for December), which
  // this calendar takes as the month's last day.
  return {year, month, MakeDate(year, month, 1), MakeDate(year, month + 1, 0)};
}

// Rows of FYear, FPeriod, FStartDate, FEndDate.
Period PeriodOfRow(const store::Statement& row) {
  // The column order is the one SelectPeriods selects: year, period, start text, end text.
  return {CLng(row.Column(0)), CLng(row.Column(1)), DayOf(CStr(row.Column(2))), DayOf(CStr(row.Column(3)))};
}

std::unique_ptr<store::Statement> SelectPeriods(store::Connection& ledger, const std::string& where,
                                                std::vector<Variant> values) {
  // `where` is pasted into the SQL and `values` bound to its placeholders in order; the ORDER BY
  // makes the first row the earliest period, which the single-row readers rely on.
  std::unique_ptr<store::Statement> stmt =
      ledger.Prepare("SELECT FYear, FPeriod, FStartDate, FEndDate FROM t_Period WHERE " + where +
                     " ORDER BY FYear, FPeriod");
  stmt->BindAll(values);
  return stmt;
}

int32_t PeriodsDefined(store::Connection& ledger, int32_t year) {
  // Counts rows, not the highest number; FindPeriod's message reads the count as "periods 1 to N".
  std::unique_ptr<store::Statement> stmt = ledger.Prepare("SELECT count(*) FROM t_Period WHERE FYear = ?");
  stmt->Bind(1, Variant(year));
  return stmt->Step() ? CLng(stmt->Column(0)) : 0;
}

// Replaces the stored periods of `year` with `periods`.
void WritePeriods(store::Connection& ledger, int32_t year, const std::vector<Period>& periods) {
  // Delete then insert, both in the caller's transaction, so a later raise in DefinePeriods undoes
  // them together.
  std::unique_ptr<store::Statement> remove = ledger.Prepare("DELETE FROM t_Period WHERE FYear = ?");
  remove->Bind(1, Variant(year));
  remove->Step();
  std::unique_ptr<store::Statement> insert =
      ledger.Prepare("INSERT INTO t_Period (FYear, FPeriod, FStartDate, FEndDate) VALUES (?, ?, ?, ?)");
  for (const Period& p : periods) {
    insert->Reset();
    insert->BindAll(std::vector<Variant>{Variant(year), Variant(p.period), Variant(DayText(p.start)),
                                         Variant(DayText(p.end))});
    insert->Step();
  }
}

std::string Span(const Period& p) { return DayText(p.start) + " to " + DayText(p.end); }

// A period is closed when it lies before the profile's current period.
struct CurrentPeriod {
  int32_t year = 0;
  int32_t period = 0;
  // With a current period of 2024/3, 2023/12 and 2024/2 are closed while 2024/3 is not.
  bool Closes(int32_t y, int32_t p) const { return y < year || (y == year && p < period); }
};

// Raises 5 unless each closed period of `before`, a calendar of `year`,
// stays as it is in `after`, the calendar that replaces it.
void RequireClosedKept(int32_t year, const std::vector<Period>& before, const std::vector<Period>& after,
                       const CurrentPeriod& current) {
  for (const Period& p : before) {
    if (!current.Closes(year, p.period)) continue;
    // A closed period is matched by its number to after[number - 1]: closed period 2 is compared
    // with after[1], and a new calendar too short to hold it raises.
    const size_t at = static_cast<size_t>(p.period) - 1;
    if (at < after.size() && after[at].start == p.start && after[at].end == p.end) continue;
    Raise(err::kInvalidCall, "period " + std::to_string(p.period) + " of " + std::to_string(year) + " (" + Span(p) +
                                 ") is closed (the current period is " + std::to_string(current.year) + "/" +
                                 std::to_string(current.period) + "), so it cannot change");
  }
}

// Raises 5 naming the first voucher of `year`, deleted ones aside, whose
// day `periods`, the year's new calendar, puts in another period than the
// one it is in: a new calendar moves no voucher.
void RequireVouchersStay(store::Connection& ledger, int32_t year, const std::vector<Period>& periods) {
  std::string in_place;
  std::vector<Variant> values{Variant(year)};
  for (const Period& p : periods) {
    // One clause per new period; a voucher stays when its own FPeriod's new span holds its date.
    // The dates are compared as day numbers with end + 1 exclusive, so a time of day on the last
    // day still counts as inside.
    in_place += std::string(in_place.empty() ? "" : " OR ") + "(v.FPeriod = ? AND v.FDate >= ? AND v.FDate < ?)";
    values.insert(values.end(), {Variant(p.period), Variant(p.start.days), Variant(p.end.days + 1)});
  }
  // Only the earliest voucher out of place (by date, then id) is named; a group without a name is
  // named by its id.
  std::unique_ptr<store::Statement> moved = ledger.Prepare(
      "SELECT v.FPeriod, COALESCE(g.FName, CAST(v.FGroupID AS TEXT)), v.FNumber, v.FDate FROM t_Voucher v "
      "LEFT JOIN t_VoucherGroup g ON g.FGroupID = v.FGroupID WHERE v.FDeleted = 0 AND v.FYear = ? AND NOT (" +
      in_place + ") ORDER BY v.FDate, v.FVoucherID LIMIT 1");
  moved->BindAll(values);
  if (!moved->Step()) return;
  const std::string period = CStr(moved->Column(0));
  // The floor drops any time of day, leaving the day the voucher falls on.
  const Date day{std::floor(CDbl(moved->Column(3)))};
  std::string to = "no period of " + std::to_string(year);
  // Finds the new period that would take the voucher, so the message names both ends of the move.
  for (const Period& p : periods) {
    if (p.start.days <= day.days && day.days <= p.end.days) {
      to = "period " + std::to_string(p.period) + " (" + Span(p) + ")";
    }
  }
  Raise(err::kInvalidCall, "voucher " + std::to_string(year) + "/" + period + "/" + CStr(moved->Column(1)) + "/" +
                               CStr(moved->Column(2)) + ", dated " + DayText(day) + ", would move from period " +
                               period + " of " + std::to_string(year) + " to " + to +
                               ": a new calendar moves no voucher");
}

// The years whose vouchers keep a ledger of one period per month in use:
// those with vouchers (deleted ones aside), and the current year.
std::set<int32_t> YearsInUse(store::Connection& ledger, int32_t current_year) {
  // The current year counts as in use even when it has no vouchers yet.
  std::set<int32_t> years{current_year};
  std::unique_ptr<store::Statement> rows =
      ledger.Prepare("SELECT DISTINCT FYear FROM t_Voucher WHERE FDeleted = 0");
  while (rows->Step()) years.insert(CLng(rows->Column(0)));
  return years;
}

}  // namespace

std::vector<Period> PeriodsOfYear(store::Connection& ledger, int32_t year) {
  // The year is checked even in month mode, where no row would be read.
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
    // Month mode needs no query: any year from 100 to 9999 has periods 1 to 12.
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
  // In month mode the year and month come straight from the day's text: "2024-03-15" gives period
  // 3 of 2024.
  if (ByMonth(ledger)) return MonthPeriod(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)));
  std::unique_ptr<store::Statement> row =
      SelectPeriods(ledger, "FStartDate <= ? AND FEndDate >= ?", {Variant(day), Variant(day)});
  if (!row->Step()) Raise(err::kInvalidCall, "no period of the calendar holds the day " + day);
  return PeriodOfRow(*row);
}

void HoldPeriods(store::Connection& ledger, store::KeyHold hold) { store::HoldKey(ledger, "periods", hold); }

void DefinePeriods(store::Connection& ledger, int32_t year, const std::vector<Date>& starts, Date last_end,
                   const WriteContext& context) {
  // Held before any read, so the checks below see a calendar and a current period that no other
  // write changes until the transaction ends.
  HoldPeriods(ledger, store::KeyHold::kExclusive);
  // Narrower than CheckYear: year - 1 and year + 1 are read below and must stay valid years.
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
    // Text order is date order here; strictly rising starts give each period at least one day.
    if (i > 0 && days[i] <= days[i - 1]) {
      Raise(err::kInvalidCall, name + " must start after period " + std::to_string(i) + " (" + days[i - 1] +
                                   "), not on " + days[i]);
    }
  }
  const std::string end = GivenDay(last_end, "the end of the last period");
  if (end < days.back()) {
    Raise(err::kInvalidCall, "the last period must end on or after its start " + days.back() + ", not on " + end);
  }
  std::vector<Period> periods;
  for (int32_t i = 0; i < count; ++i) {
    // Each period ends the day before the next one starts: starts 2024-01-01 and 2024-04-01 with
    // last_end 2024-12-31 give 2024-01-01 to 2024-03-31 and 2024-04-01 to 2024-12-31.
    const Date last = i + 1 < count ? Date{DayOf(days[i + 1]).days - 1} : DayOf(end);
    periods.push_back({year, i + 1, DayOf(days[i]), last});
  }

  // The calendars the change replaces: the year's, and on a ledger of one
  // period per month, which the change ends, those of the years in use,
  // which keep their months as periods of their own.
  const CurrentPeriod current{static_cast<int32_t>(ProfileNumber(ledger, "CurrentYear")),
                              static_cast<int32_t>(ProfileNumber(ledger, "CurrentPeriod"))};
  // The year's old calendar is kept to compare against once the new one is written.
  std::map<int32_t, std::vector<Period>> replaced{{year, PeriodsOfYear(ledger, year)}};
  if (ByMonth(ledger)) {
    // Before month mode is switched off, each year in use without rows gets its month calendar
    // written to t_Period, so its vouchers keep the periods they had.
    for (int32_t used : YearsInUse(ledger, current.year)) {
      if (used == year) continue;
      replaced[used] = PeriodsOfYear(ledger, used);
      if (PeriodsDefined(ledger, used) > 0) continue;
      WritePeriods(ledger, used, replaced[used]);
      RecordAudit(ledger, "period calendar", used, Operation::kCreate, context);
    }
  }

  // Any period of another year that starts on or before the new end and ends on or after the new
  // start overlaps the new year.
  std::unique_ptr<store::Statement> other = SelectPeriods(
      ledger, "FYear <> ? AND FStartDate <= ? AND FEndDate >= ?", {Variant(year), Variant(end), Variant(days[0])});
  if (other->Step()) {
    const Period taken = PeriodOfRow(*other);
    Raise(err::kInvalidCall, "period " + std::to_string(taken.period) + " of " + std::to_string(taken.year) +
                                 " (" + Span(taken) + ") overlaps the periods of " + std::to_string(year) + " (" +
                                 days[0] + " to " + end + ")");
  }
  // The years beside it that have periods must join it: no day between
  // two defined years may lie outside every period.
  const std::vector<Period> before = PeriodsOfYear(ledger, year - 1);
  // A defined year before must end the day before the new first start: if it ends on 2023-12-31,
  // the new year must start on 2024-01-01.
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
  // Only the count is checked against the current period number, whichever year is current.
  if (count < current.period) {
    Raise(err::kInvalidCall, "the current period is " + std::to_string(current.period) +
                                 " (GL/CurrentPeriod), so a year needs at least that many periods, not " +
                                 std::to_string(count));
  }

  // Read before WritePeriods, so the audit says update only when the year had rows already.
  const bool defined = PeriodsDefined(ledger, year) > 0;
  WritePeriods(ledger, year, periods);
  RecordAudit(ledger, "period calendar", year, defined ? Operation::kUpdate : Operation::kCreate, context);
  // After this the calendar is read from t_Period with `count` periods per year.
  WriteProfile(ledger, "GL", "PeriodByMonth", "0", context);
  WriteProfile(ledger, "GL", "PeriodCount", std::to_string(count), context);

  for (const auto& [replaced_year, calendar] : replaced) {
    // Re-read after the writes, so each comparison is against the calendar that now holds; a raise
    // here leaves the caller's transaction to undo everything.
    const std::vector<Period> now = PeriodsOfYear(ledger, replaced_year);
    RequireClosedKept(replaced_year, calendar, now, current);
    RequireVouchersStay(ledger, replaced_year, now);
  }
}

}  // namespace qxcgl::data

namespace qxcgl {

std::vector<Period> ListPeriods(int year) {
  // Reads without a transaction, on a ledger leased for the session.
  store::Lease ledger = data::LeaseLedger(data::SessionProps());
  return data::PeriodsOfYear(*ledger, year);
}

void SetPeriods(int year, const std::vector<Date>& starts, Date last_end) {
  const std::string props = data::SessionProps();
  store::Lease ledger = data::LeaseLedger(props);
  store::Transaction transaction(*ledger);
  data::DefinePeriods(*ledger, year, starts, last_end, data::CallerOf(props));
  // The commit is reached only when DefinePeriods returns without raising.
  transaction.Commit();
}

}  // namespace qxcgl
