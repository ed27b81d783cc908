// The system profile and the period calendar on a real ledger:
// QXSBase.SystemProfile, PeriodCal.clsPeriodDate and the calendar
// operations of qxcgl/periods.h.
#include <ctime>
#include <tuple>

#include "ledger_fixture.h"
#include "qxcgl/login.h"
#include "qxcgl/periods.h"
#include "qxcgl/qxcgl.h"
#include "store/errors.h"

namespace qxcgl::data {
namespace {

// Formats a Date as year-month-day text, so period bounds compare as plain strings such as
// "2026-01-01".
std::string Day(Date d) { return FormatDate(d, "yyyy-mm-dd"); }

// Each test runs on a real ledger logged in as alice; every helper below sends the fixture's
// props_ as the first argument of its component call.
class ProfileComponentsTest : public LedgerTest {
 protected:
  // Initializes, then logs in as alice on ledger_path_, before the SQL below moves CurrentYear to
  // 2026.
  ProfileComponentsTest() {
    Initialize();
    LoginToLedger(ledger_path_, "alice");
    // The calendars below are of 2026 and later: none of their periods is
    // closed.
    Exec("UPDATE t_Profile SET FValue = '2026' WHERE FProfileID = 'CurrentYear'");
  }

  // Returns ListProfiles for one category as a dictionary from profile ID to its text; an unknown
  // category raises kUnknownProfileCategory (see the first test).
  DictionaryPtr List(const char* category) {
    return ObjectAs<Dictionary>(
        Call(Component("QXSBase.SystemProfile"), "ListProfiles", {props_, Variant(category)}));
  }
  // Reads the whole category again on each call, so a value just written by SetProfile is seen at
  // once.
  std::string Value(const char* category, const char* id) { return CStr(List(category)->Item(id)); }
  // SetProfile(props, category, id, value), every argument by reference.
  void SetProfile(const std::string& category, const std::string& id, const std::string& value) {
    // Each argument is put in a named local so it can be passed ByRef; props_ is copied rather
    // than handed over itself.
    Variant props(props_), category_arg(category), id_arg(id), value_arg(value);
    Call(Component("QXSBase.SystemProfile"), "SetProfile",
         {ByRef(props), ByRef(category_arg), ByRef(id_arg), ByRef(value_arg)});
  }
  // GetPeriodStartEnd: "first-day last-day" of a period.
  std::string StartEnd(int32_t period, int32_t year) {
    // start and end begin empty and are filled through ByRef by GetPeriodStartEnd.
    Variant start, end;
    Call(Component("PeriodCal.clsPeriodDate"), "GetPeriodStartEnd",
         {props_, Variant(period), Variant(year), ByRef(start), ByRef(end)});
    // For example, period 2 of 2028 on the monthly calendar gives "2028-02-01 2028-02-29".
    return Day(CDate(start)) + " " + Day(CDate(end));
  }
  // GetPeriod: "year/period" of a date.
  std::string PeriodOf(Date d) {
    // The period comes back through this ByRef Long; the return value is the year, which can
    // differ from the date's calendar year: 2028-02-29 under an April-to-March calendar gives
    // "2027/12".
    Variant period(0);
    const Variant year =
        Call(Component("PeriodCal.clsPeriodDate"), "GetPeriod", {props_, Variant(d), ByRef(period)});
    // The out parameter must still be a Long after the call, not some other numeric type.
    EXPECT_EQ(period.type(), VT::Long);
    return CStr(year) + "/" + CStr(period);
  }
  // The audit rows as "kind record operation user machine address".
  std::vector<std::string> Audit() {
    // Reads t_AuditLog directly from the ledger, ordered by FLogID, so the tests can compare rows
    // by position.
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    auto rows = ledger->Prepare(
        "SELECT FKind, FRecordID, FOperation, FUser, FMachineName, FIPAddress FROM t_AuditLog ORDER BY FLogID");
    std::vector<std::string> audit;
    while (rows->Step()) {
      std::string row;
      // Joins the six columns with one space between them and none in front, e.g. "profile 7
      // Update alice ...".
      for (int i = 0; i < 6; ++i) row.append(i ? " " : "").append(CStr(rows->Column(i)));
      audit.push_back(row);
    }
    return audit;
  }
  // The id the audit names a profile by: its row id in a ledger file, 0 on
  // a server, whose rows have none.
  int32_t RowIdOf(const char* category, const char* id) {
    // A server ledger has no row ids, so no query is run and the audit is expected to show 0.
    if (OnServer()) return 0;
    std::unique_ptr<store::Connection> ledger = OpenLedger();
    auto stmt = ledger->Prepare("SELECT rowid FROM t_Profile WHERE FCategory = ? AND FProfileID = ?");
    stmt->BindAll(std::vector<Variant>{Variant(category), Variant(id)});
    // Also 0 when no profile row matches the category and ID.
    return stmt->Step() ? CLng(stmt->Column(0)) : 0;
  }

  // A calendar of 13 periods of four weeks from 2026-01-01, the last one
  // ending on 2026-12-31.
  static std::vector<Date> FourWeekStarts() {
    // Thirteen starts, 28 days apart.
    std::vector<Date> starts;
    // MakeDate carries a day count past the end of January into later months: i = 12 gives day
    // 337, that is 2026-12-03, the start of period 13.
    for (int i = 0; i < 13; ++i) starts.push_back(MakeDate(2026, 1, 1 + 28 * i));
    return starts;
  }
};

TEST_F(ProfileComponentsTest, ListProfilesGivesTheTextsOfOneCategory) {
  const DictionaryPtr gl = List("GL");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(gl->Item("CurrentYear"), Variant(std::to_string(local.tm_year + 1900)));
  // The GL category holds 11 profiles; only seven are checked by value here.
  EXPECT_EQ(gl->Item("CurrentPeriod"), Variant("1"));
  EXPECT_EQ(gl->Item("PeriodCount"), Variant("12"));
  EXPECT_EQ(gl->Item("PeriodByMonth"), Variant("1"));
  EXPECT_EQ(gl->Item("EarnAccount"), Variant(""));
  EXPECT_EQ(gl->Item("AllowSelfCheck"), Variant("0"));
  EXPECT_EQ(gl->Item("UndistributedProfitAccount"), Variant(""));
  EXPECT_EQ(gl->Count(), 11);
  // A lowercase category name returns the same 11 entries.
  EXPECT_EQ(List("gl")->Count(), 11) << "categories compare without regard to case";
  EXPECT_EQ(List("SC")->Item("SCOverDueNum"), Variant(""));
  // These categories exist but hold nothing, so the result is an empty dictionary, not null and
  // not an error.
  for (const char* empty : {"Base", "Bank", "CN"}) {
    // Asserted first, so Count is never called on a null pointer.
    ASSERT_TRUE(List(empty)) << empty;
    EXPECT_EQ(List(empty)->Count(), 0) << empty;
  }
  // The error description names the unknown category.
  const ErrorInfo unknown = ErrorInfoOf([&] { List("Payroll"); });
  EXPECT_EQ(unknown.number, err::kUnknownProfileCategory);
  EXPECT_NE(unknown.description.find("Payroll"), std::string::npos) << unknown.description;
}

// CompanyName and CurrentPeriod already exist and are updated; Base/Language does not exist yet
// and is created, as the third audit row shows.
TEST_F(ProfileComponentsTest, SetProfileStoresTheValueWithAnAuditRow) {
  SetProfile("General", "CompanyName", "北方机械");
  // Category and ID are given in lowercase; the row found is the existing GL/CurrentPeriod, so no
  // twelfth GL entry appears.
  SetProfile("gl", "currentperiod", "5");
  SetProfile("Base", "Language", "CHS");
  EXPECT_EQ(Value("General", "CompanyName"), "北方机械");
  EXPECT_EQ(Value("GL", "CurrentPeriod"), "5") << "the stored spelling of the ID is kept";
  EXPECT_EQ(List("GL")->Count(), 11);
  EXPECT_EQ(Value("Base", "Language"), "CHS");
  // Suffix shared by every audit row: the user, machine name and address of the login.
  const std::string who = " alice FAKEHOST 192.0.2.10";
  // One audit row per SetProfile, in call order; RowIdOf runs after the writes, so it finds the
  // ids of the stored rows.
  EXPECT_EQ(Audit(), (std::vector<std::string>{
                         "profile " + std::to_string(RowIdOf("General", "CompanyName")) + " Update" + who,
                         "profile " + std::to_string(RowIdOf("GL", "CurrentPeriod")) + " Update" + who,
                         "profile " + std::to_string(RowIdOf("Base", "Language")) + " Create" + who}));
}

TEST_F(ProfileComponentsTest, SetProfileRefusesValuesOutsideTheirRulesAndStoresNothing) {
  // CurrentPeriod 6 is set first so that PeriodCount 5 breaks the rule "not below
  // GL/CurrentPeriod".
  SetProfile("GL", "CurrentPeriod", "6");
  struct Case {
    const char* category;
    const char* id;
    const char* value;
    int32_t error;
    // Only a substring of the description is checked, not the whole message.
    const char* says;  // part of the message
  } cases[] = {
      {"GL", "CurrentPeriod", "13", store::kRuleBroken, "GL/CurrentPeriod takes a period from 1 to 12"},
      {"GL", "CurrentPeriod", "0", store::kRuleBroken, "GL/CurrentPeriod"},
      {"GL", "CurrentPeriod", "", store::kRuleBroken, "GL/CurrentPeriod"},
      {"GL", "PeriodCount", "25", store::kRuleBroken, "GL/PeriodCount takes a whole number from 6 to 24"},
      {"GL", "PeriodCount", "5", store::kRuleBroken, "not below GL/CurrentPeriod"},
      {"GL", "periodcount", "x", store::kRuleBroken, "not \"x\""},
      {"GL", "CurrentYear", "1899", store::kRuleBroken, "a year from 1900 to 9998"},
      {"GL", "CurrentYear", "9999", store::kRuleBroken, "GL/CurrentYear"},
      {"GL", "CurrentYear", "20x6", store::kRuleBroken, "GL/CurrentYear"},
      {"GL", "PeriodByMonth", "2", store::kRuleBroken, "GL/PeriodByMonth takes 0 or 1"},
      {"GL", "Closed", "", store::kRuleBroken, "GL/Closed takes 0 or 1"},
      {"GL", "CheckBeforePost", "yes", store::kRuleBroken, "0 or 1"},
      {"GL", "EarnAccount", "-3", store::kRuleBroken, "GL/EarnAccount takes a whole number"},
      {"GL", "EarnAssignAccount", "1.5", store::kRuleBroken, "GL/EarnAssignAccount"},
      {"SC", "SCIntToLoan", "2", store::kRuleBroken, "SC/SCIntToLoan takes 0, 1 or empty"},
      {"SC", "SCOverDueNum", "ninety", store::kRuleBroken, "SC/SCOverDueNum"},
      {"SC", "SCIntTaxAcct", "40000", store::kRuleBroken, "from 0 to 32767"},
      {"SC", "SCIntTaxRate", "5%", store::kRuleBroken, "SC/SCIntTaxRate takes a number"},
      {"SC", "SCDateToday", "2021-02-30", store::kRuleBroken, "SC/SCDateToday takes a date"},
      {"Payroll", "Day", "1", err::kUnknownProfileCategory, "Payroll"},
      {"GL", "", "1", err::kInvalidCall, "needs an ID"},
  };
  // A ledger dump is taken before the refused calls and compared after them, so any write made by
  // a refused call shows as a difference.
  const std::string before = Dump();
  for (const Case& c : cases) {
    // Each case must fail with its own error number and message; the loop goes on after a failure.
    const ErrorInfo refused = ErrorInfoOf([&] { SetProfile(c.category, c.id, c.value); });
    EXPECT_EQ(refused.number, c.error) << c.category << "/" << c.id << "=" << c.value;
    EXPECT_NE(refused.description.find(c.says), std::string::npos) << refused.description;
  }
  EXPECT_EQ(Dump(), before);

  // Limit values that are allowed, each read back as the same text: PeriodCount 6 equals the
  // current period 6, SCIntToLoan takes empty, and the MG category takes free text.
  for (const auto& [category, id, value] : {std::tuple{"GL", "PeriodCount", "6"}, {"GL", "CurrentPeriod", "1"},
                                            {"GL", "PeriodCount", "24"}, {"GL", "CurrentYear", "9998"},
                                            {"SC", "SCIntTaxRate", "0.05"}, {"SC", "SCIntToLoan", ""},
                                            {"SC", "SCDateToday", "2021-02-28"}, {"MG", "Anything", "x y"}}) {
    SetProfile(category, id, value);
    EXPECT_EQ(Value(category, id), value) << category << "/" << id;
  }
}

// Each period is one calendar month; 2028 is a leap year while 2100 is not, and year 9999 is
// answered here even though CurrentYear stops at 9998.
TEST_F(ProfileComponentsTest, MonthlyCalendarFollowsTheCalendarMonths) {
  struct Case {
    int32_t period, year;
    const char* start;
    const char* end;
  } cases[] = {{2, 2028, "2028-02-01", "2028-02-29"}, {2, 2027, "2027-02-01", "2027-02-28"},
               {2, 2100, "2100-02-01", "2100-02-28"}, {12, 2026, "2026-12-01", "2026-12-31"},
               {1, 2027, "2027-01-01", "2027-01-31"}, {12, 9999, "9999-12-01", "9999-12-31"}};
  for (const Case& c : cases) {
    EXPECT_EQ(StartEnd(c.period, c.year), std::string(c.start) + " " + c.end);
  }
  EXPECT_EQ(PeriodOf(MakeDate(2028, 2, 29)), "2028/2");
  // The time of day is ignored: the last second of 31 December is still period 12.
  EXPECT_EQ(PeriodOf(MakeDate(2026, 12, 31, 23, 59, 59)), "2026/12");
  EXPECT_EQ(PeriodOf(MakeDate(2027, 1, 1)), "2027/1");
  // Periods outside 1 to 12, including negative ones, raise kInvalidCall and the message names the
  // period and the year.
  for (int32_t period : {0, 13, -1}) {
    const ErrorInfo refused = ErrorInfoOf([&] { StartEnd(period, 2026); });
    EXPECT_EQ(refused.number, err::kInvalidCall);
    EXPECT_NE(refused.description.find("period " + std::to_string(period) + " of 2026"), std::string::npos)
        << refused.description;
  }
}

TEST_F(ProfileComponentsTest, AThirteenPeriodCalendarReplacesTheMonths) {
  // Storing a calendar for 2026 also sets PeriodByMonth to 0 and PeriodCount to 13.
  SetPeriods(2026, FourWeekStarts(), MakeDate(2026, 12, 31));
  EXPECT_EQ(Value("GL", "PeriodByMonth"), "0");
  EXPECT_EQ(Value("GL", "PeriodCount"), "13");
  const std::vector<Period> periods = ListPeriods(2026);
  ASSERT_EQ(periods.size(), 13u);
  for (size_t i = 0; i < periods.size(); ++i) {
    EXPECT_EQ(periods[i].year, 2026);
    EXPECT_EQ(periods[i].period, static_cast<int32_t>(i + 1));
    EXPECT_EQ(periods[i].start, FourWeekStarts()[i]);
    if (i + 1 < periods.size()) {
      // Periods are contiguous: each ends the day before the next one starts (days counts whole
      // days).
      EXPECT_EQ(periods[i].end.days + 1, periods[i + 1].start.days) << i;
    }
  }
  EXPECT_EQ(StartEnd(1, 2026), "2026-01-01 2026-01-28");
  // Period 13 runs from its computed start, 2026-12-03, to the last_end given to SetPeriods.
  EXPECT_EQ(StartEnd(13, 2026), "2026-12-03 2026-12-31");
  EXPECT_EQ(PeriodOf(MakeDate(2026, 1, 28)), "2026/1");
  // 08:00 on the first day of period 2 falls in period 2, and period 1 still takes all of 28
  // January.
  EXPECT_EQ(PeriodOf(MakeDate(2026, 1, 29, 8)), "2026/2");
  EXPECT_EQ(PeriodOf(MakeDate(2026, 12, 31)), "2026/13");
  // 2027 has no calendar yet; with PeriodByMonth at 0, dates and periods of 2027 are refused below
  // instead of being answered by months.
  EXPECT_TRUE(ListPeriods(2027).empty());

  const ErrorInfo outside = ErrorInfoOf([&] { PeriodOf(MakeDate(2027, 1, 1)); });
  EXPECT_EQ(outside.number, err::kInvalidCall);
  EXPECT_NE(outside.description.find("2027-01-01"), std::string::npos) << outside.description;
  const ErrorInfo no_year = ErrorInfoOf([&] { StartEnd(1, 2027); });
  EXPECT_EQ(no_year.number, err::kInvalidCall);
  EXPECT_NE(no_year.description.find("period 1 of 2027"), std::string::npos) << no_year.description;
  const ErrorInfo past_end = ErrorInfoOf([&] { StartEnd(14, 2026); });
  EXPECT_EQ(past_end.number, err::kInvalidCall);
  // A period past the count is refused, and the message gives the valid range for that year.
  EXPECT_NE(past_end.description.find("periods 1 to 13"), std::string::npos) << past_end.description;

  // The move to a fiscal year from April to March: a first period for the
  // three months that join it to the calendar year before, then months.
  std::vector<Date> april{MakeDate(2027, 1, 1)};
  // Adds twelve monthly starts, April 2027 to March 2028 (MakeDate carries month 13 into the next
  // year), after the bridging period from 1 January; 13 periods in all.
  for (int month = 0; month < 12; ++month) april.push_back(MakeDate(2027, 4 + month, 1));
  // ErrorOf returns 0 when the call raises nothing.
  EXPECT_EQ(ErrorOf([&] { SetPeriods(2027, april, MakeDate(2028, 3, 31)); }), 0);
  EXPECT_EQ(PeriodOf(MakeDate(2027, 2, 15)), "2027/1");
  // Counted from April, February 2028 is the twelfth period of fiscal 2027 and March 2028 the
  // thirteenth.
  EXPECT_EQ(PeriodOf(MakeDate(2028, 2, 29)), "2027/12");
  EXPECT_EQ(StartEnd(13, 2027), "2028-03-01 2028-03-31");
  EXPECT_EQ(Value("GL", "PeriodCount"), "13");
  // Storing the periods of 2027 leaves the 13 periods of 2026 in place.
  EXPECT_EQ(ListPeriods(2026).size(), 13u) << "other years keep their periods";

  // Two SetPeriods calls give six audit rows; only rows 0 and 3, the two calendar creations, are
  // checked here.
  const std::vector<std::string> audit = Audit();
  ASSERT_EQ(audit.size(), 6u);
  EXPECT_EQ(audit[0], "period calendar 2026 Create alice FAKEHOST 192.0.2.10");
  EXPECT_EQ(audit[3], "period calendar 2027 Create alice FAKEHOST 192.0.2.10");
  // Replacing 2026's calendar with a single period for the whole year writes an Update row as the
  // seventh entry.
  SetPeriods(2026, {MakeDate(2026, 1, 1)}, MakeDate(2026, 12, 31));
  EXPECT_EQ(Audit()[6], "period calendar 2026 Update alice FAKEHOST 192.0.2.10");
  EXPECT_EQ(ListPeriods(2026).size(), 1u);
}

TEST_F(ProfileComponentsTest, SetPeriodsRefusesABrokenCalendarAndStoresNothing) {
  // Start state: the 13-period calendar of 2026 and current period 4, which the three-period case
  // needs to fail.
  SetPeriods(2026, FourWeekStarts(), MakeDate(2026, 12, 31));
  SetProfile("GL", "CurrentPeriod", "4");
  const std::vector<Date> three = {MakeDate(2027, 1, 1), MakeDate(2027, 5, 1), MakeDate(2027, 9, 1)};
  std::vector<Date> too_many;
  // 25 starts two weeks apart, one more than the 24 periods allowed.
  for (int i = 0; i < 25; ++i) too_many.push_back(MakeDate(2027, 1, 1 + 14 * i));
  struct Case {
    int year;
    std::vector<Date> starts;
    Date last_end;
    const char* says;
  } cases[] = {
      {1899, FourWeekStarts(), MakeDate(2026, 12, 31), "between 1900 and 9998, not 1899"},
      {9999, FourWeekStarts(), MakeDate(2026, 12, 31), "not 9999"},
      {2027, {}, MakeDate(2027, 12, 31), "from 1 to 24 periods, not 0"},
      {2027, too_many, MakeDate(2027, 12, 31), "not 25"},
      {2027,
       {MakeDate(2027, 1, 1), MakeDate(2027, 2, 1), MakeDate(2027, 2, 1, 12), MakeDate(2027, 6, 1)},
       MakeDate(2027, 12, 31),
       "period 3 must start after period 2 (2027-02-01), not on 2027-02-01"},
      {2027,
       {MakeDate(2027, 1, 1), MakeDate(2027, 3, 1), MakeDate(2027, 2, 1), MakeDate(2027, 6, 1)},
       MakeDate(2027, 12, 31),
       "period 3 must start after period 2"},
      {2027,
       {MakeDate(2027, 1, 1), MakeDate(2027, 3, 1), MakeDate(2027, 6, 1), MakeDate(2027, 9, 1)},
       MakeDate(2027, 8, 31),
       "must end on or after its start 2027-09-01, not on 2027-08-31"},
      {2027,
       {MakeDate(2026, 12, 15), MakeDate(2027, 3, 1), MakeDate(2027, 6, 1), MakeDate(2027, 9, 1)},
       MakeDate(2027, 12, 14),
       "period 13 of 2026 (2026-12-03 to 2026-12-31) overlaps the periods of 2027"},
      {2025,
       {MakeDate(2025, 1, 1), MakeDate(2025, 4, 1), MakeDate(2025, 7, 1), MakeDate(2025, 10, 1)},
       MakeDate(2026, 1, 1),
       "period 1 of 2026"},
      {2027,
       {MakeDate(2027, 1, 2), MakeDate(2027, 4, 1), MakeDate(2027, 7, 1), MakeDate(2027, 10, 1)},
       MakeDate(2027, 12, 31),
       "the periods of 2027 must start on 2027-01-01, the day after 2026 ends, not on 2027-01-02"},
      {2025,
       {MakeDate(2025, 1, 1), MakeDate(2025, 4, 1), MakeDate(2025, 7, 1), MakeDate(2025, 10, 1)},
       MakeDate(2025, 12, 30),
       "the periods of 2025 must end on 2025-12-31, the day before 2026 starts, not on 2025-12-30"},
      {2027, three, MakeDate(2027, 12, 31), "the current period is 4"},
      {2027,
       {MakeDate(2027, 1, 1), Date{1e9}, MakeDate(2027, 6, 1), MakeDate(2027, 9, 1)},
       MakeDate(2027, 12, 31),
       "the start of period 2 is not a date"},
  };
  // As in the profile test, a dump before and after the cases proves that no refused calendar
  // stored anything.
  const std::string before = Dump();
  for (const Case& c : cases) {
    const ErrorInfo refused = ErrorInfoOf([&] { SetPeriods(c.year, c.starts, c.last_end); });
    // Every calendar refusal is kInvalidCall, while SetProfile refusals are kRuleBroken.
    EXPECT_EQ(refused.number, err::kInvalidCall) << c.says;
    EXPECT_NE(refused.description.find(c.says), std::string::npos) << refused.description;
  }
  EXPECT_EQ(Dump(), before);
}

}  // namespace
}  // namespace qxcgl::data
