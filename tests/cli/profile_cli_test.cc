// qxcgl profile, periods and period on a sample ledger, and init's year and
// company name.
#include <filesystem>

#include "cli/cli_fixture.h"

namespace qxcgl::testing {
namespace {

constexpr const char* kCategories[] = {"Base", "General", "GL", "SC", "MG", "GB", "GR", "PM", "BM", "CM", "Bank", "CN"};

// Searches kCategories in order and returns the position, so "GL" gives 2 and "SC" gives 3; a name
// not in the table adds a non-fatal failure and returns 0, so the ordering loop still runs to the
// end.
size_t CategoryIndex(const std::string& category) {
  for (size_t i = 0; i < std::size(kCategories); ++i) {
    if (category == kCategories[i]) return i;
  }
  ADD_FAILURE() << "unknown category " << category;
  return 0;
}

// Rows may repeat a category, so each row is only required not to go back in kCategories order
// against the row before it; every row is checked, and the GL/CurrentYear row must turn up
// somewhere.
TEST_F(CliTest, ProfileListGivesTheCategoriesInOrder) {
  const CliResult r = Run({"profile", "list", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json rows = ParseJson(r.out);
  ASSERT_FALSE(rows.items.empty());
  bool current_year = false;
  for (size_t i = 0; i < rows.items.size(); ++i) {
    if (i > 0) {
      // Uses LE rather than LT because consecutive rows of one category share an index, e.g. two
      // GL rows both give 2.
      EXPECT_LE(CategoryIndex(rows[i - 1]["category"].text), CategoryIndex(rows[i]["category"].text));
    }
    // Accumulates across the loop, so the test only needs one matching row out of all rows.
    current_year = current_year || (rows[i]["category"].text == "GL" && rows[i]["id"].text == "CurrentYear");
  }
  EXPECT_TRUE(current_year) << r.out;

  // One category, named in any case, as a table.
  const CliResult gl = Run({"profile", "list", "gl"});
  ASSERT_EQ(gl.status, 0) << gl.err;
  // rfind with position 0 only matches at the start, so this passes exactly when the table begins
  // with its header.
  EXPECT_EQ(gl.out.rfind("Category  ID", 0), 0u) << gl.out;
  // The newlines on both sides pin a whole row: category padded to ten characters, the ID, then
  // the sample ledger's count of 12.
  EXPECT_NE(gl.out.find("\nGL        PeriodCount                 12\n"), std::string::npos) << gl.out;
  // Listing one category must leave out every other, so the word General must not appear anywhere
  // in the table.
  EXPECT_EQ(gl.out.find("General"), std::string::npos) << gl.out;
}

// Category and ID are typed in lower case, yet set echoes them as General and CompanyName, so
// lookups ignore case while the stored names keep their own.
TEST_F(CliTest, ProfileSetStoresAValueThatGetReadsBack) {
  const CliResult set = Run({"profile", "set", "general", "companyname", "测试公司"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find("General   CompanyName  测试公司"), std::string::npos) << set.out;
  EXPECT_EQ(Run({"profile", "get", "General", "CompanyName"}).out, "测试公司\n");

  ASSERT_EQ(Run({"profile", "set", "GL", "CurrentPeriod", "7"}).status, 0);
  // The ID in capitals still reads back the 7 just stored.
  EXPECT_EQ(Run({"profile", "get", "GL", "CURRENTPERIOD"}).out, "7\n");
  // An ID the category lacks gives an empty line on standard output; only the output is checked
  // here, not the status.
  EXPECT_EQ(Run({"profile", "get", "GL", "NoSuchProfile"}).out, "\n");
}

// Each parameter holds a case name, the arguments, the expected exit status and the error text
// that ExpectFailure checks the run against.
class CliProfileFailureTest : public CliTest, public ::testing::WithParamInterface<BadCommand> {};

// Refused values are the ledger's to judge: its message is shown and
// nothing is stored.
TEST_P(CliProfileFailureTest, ReportsAndStoresNothing) {
  const BadCommand& c = GetParam();
  // The full JSON listing before and after the failed run must match byte for byte, so a refused
  // value may not touch any profile.
  const std::string before = Run({"profile", "list", "--json"}).out;
  ExpectFailure(Run(c.args), c);
  EXPECT_EQ(Run({"profile", "list", "--json"}).out, before);
}

// An unknown category gives 0x80044000 for all three verbs; value checks give 0x80045013.
// CurrentPeriod 13 is refused because PeriodCount is 12 here, 1899 lies below the year range 1900
// to 9998, and an empty PeriodCount counts as no whole number. The last two cases only pin the
// code and the colon. BadCommandName names each instance.
INSTANTIATE_TEST_SUITE_P(
    Profile, CliProfileFailureTest,
    ::testing::Values(
        BadCommand{"list_unknown_category", {"profile", "list", "Payroll"}, 1, "error 0x80044000\n"},
        BadCommand{"get_unknown_category", {"profile", "get", "Payroll", "X"}, 1, "error 0x80044000\n"},
        BadCommand{"set_unknown_category", {"profile", "set", "Payroll", "X", "1"}, 1, "error 0x80044000\n"},
        BadCommand{"period_beyond_the_count",
                   {"profile", "set", "GL", "CurrentPeriod", "13"},
                   1,
                   "error 0x80045013: the profile GL/CurrentPeriod takes a period from 1 to 12"},
        BadCommand{"period_count_not_a_number",
                   {"profile", "set", "GL", "PeriodCount", "x"},
                   1,
                   "error 0x80045013: the profile GL/PeriodCount takes a whole number"},
        BadCommand{"empty_period_count",
                   {"profile", "set", "GL", "PeriodCount", ""},
                   1,
                   "error 0x80045013: the profile GL/PeriodCount takes a whole number"},
        BadCommand{"year_out_of_range",
                   {"profile", "set", "GL", "CurrentYear", "1899"},
                   1,
                   "error 0x80045013: the profile GL/CurrentYear takes a year from 1900 to 9998"},
        BadCommand{"flag_not_0_or_1", {"profile", "set", "GL", "Closed", "yes"}, 1, "error 0x80045013: "},
        BadCommand{"rate_below_0", {"profile", "set", "SC", "SCIntTaxRate", "-1"}, 1, "error 0x80045013: "}),
    BadCommandName);

// A missing value or a second category is caught as a usage error before the ledger is asked.
TEST_F(CliTest, ProfileVerbsCheckTheirOperands) {
  ExpectUsageError(Run({"profile", "get", "GL"}));
  ExpectUsageError(Run({"profile", "set", "GL", "CurrentPeriod"}));
  ExpectUsageError(Run({"profile", "list", "GL", "SC"}));
}

TEST_F(CliTest, InitTakesTheYearAndTheCompany) {
  // A ledger file created fresh in the sandbox, apart from the fixture's sample ledger, so the
  // year and company come only from init.
  const std::string ledger = sandbox_.Path("2023.qxl");
  ASSERT_EQ(Run({"init", ledger, "--year", "2023", "--company", "测试公司"}).status, 0);
  EXPECT_EQ(Run({"--ledger", ledger, "profile", "get", "GL", "CurrentYear"}).out, "2023\n");
  EXPECT_EQ(Run({"--ledger", ledger, "profile", "get", "General", "CompanyName"}).out, "测试公司\n");

  // The periods of the current year by default, one a month.
  const CliResult periods = Run({"--ledger", ledger, "periods", "--json"});
  ASSERT_EQ(periods.status, 0) << periods.err;
  const Json rows = ParseJson(periods.out);
  // Twelve rows for a year of monthly periods.
  ASSERT_EQ(rows.items.size(), 12u);
  EXPECT_EQ(rows[0]["year"].number, 2023);
  // February 2023 ends on the 28th because 2023 is not a leap year.
  EXPECT_EQ(rows[1]["start"].text, "2023-02-01");
  EXPECT_EQ(rows[1]["end"].text, "2023-02-28");

  const std::string refused = sandbox_.Path("1800.qxl");
  // The year 1800 falls below the profile's lower bound of 1900, so init fails with error 5 and
  // must leave no file behind.
  ExpectError(Run({"init", refused, "--year", "1800"}), "5");
  EXPECT_FALSE(std::filesystem::exists(refused));
  // A year that is not a number is a usage error; the same path is reused because the refused init
  // above left no file.
  ExpectUsageError(Run({"init", refused, "--year", "MMXXIII"}));
}

// A ledger whose 2023 has four quarters as its periods, the second one
// current.
class CliPeriodsTest : public CliTest {
 protected:
  // Only start dates are given; each period ends the day before the next one starts and the last
  // ends on 2023-12-31, as the listing in the first test shows. CurrentPeriod is set to 2 after
  // the four periods exist.
  void SetUp() override {
    CliTest::SetUp();
    ASSERT_EQ(Run({"profile", "set", "GL", "CurrentYear", "2023"}).status, 0);
    const CliResult r = Run({"periods", "set", "2023", "2023-01-01", "2023-04-01", "2023-07-01", "2023-10-01"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Run({"profile", "set", "GL", "CurrentPeriod", "2"}).status, 0);
  }

  // The calendar of 2022 to 2024 and the GL profile.
  std::string Calendar() const {
    std::string text;
    for (const char* year : {"2022", "2023", "2024"}) text += Run({"periods", year, "--json"}).out;
    return text + Run({"profile", "list", "GL", "--json"}).out;
  }
};

TEST_F(CliPeriodsTest, SetDefinesTheYearAndPeriodFindsTheDay) {
  const CliResult listed = Run({"periods", "2023"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // Period 1 ends on 2023-03-31 because period 2 starts on 2023-04-01; the same holds for each
  // later pair.
  EXPECT_EQ(listed.out,
            "Year  Period  Start       End\n"
            "----  ------  ----------  ----------\n"
            "2023       1  2023-01-01  2023-03-31\n"
            "2023       2  2023-04-01  2023-06-30\n"
            "2023       3  2023-07-01  2023-09-30\n"
            "2023       4  2023-10-01  2023-12-31\n");
  // PeriodCount follows the number of start dates given, four, and PeriodByMonth reads 0 for this
  // calendar of quarters.
  EXPECT_EQ(Run({"profile", "get", "GL", "PeriodCount"}).out, "4\n");
  EXPECT_EQ(Run({"profile", "get", "GL", "PeriodByMonth"}).out, "0\n");

  // 2023-05-17 lies between 2023-04-01 and 2023-06-30, so it falls in period 2; the last day of
  // the year still falls in period 4.
  EXPECT_EQ(Run({"period", "2023-05-17"}).out, "2023 2\n");
  EXPECT_EQ(Run({"period", "2023-12-31"}).out, "2023 4\n");

  // The next year starts where 2023 ends; --end gives its last day.
  const CliResult next =
      Run({"periods", "set", "2024", "2024-01-01", "2024-07-01", "2024-10-01", "--end", "2024-12-15"});
  ASSERT_EQ(next.status, 0) << next.err;
  const Json rows = ParseJson(Run({"periods", "2024", "--json"}).out);
  ASSERT_EQ(rows.items.size(), 3u);
  EXPECT_EQ(rows[0]["end"].text, "2024-06-30");
  EXPECT_EQ(rows[2]["end"].text, "2024-12-15");
}

// Adds the quarterly 2023 calendar from CliPeriodsTest to each bad command, so overlaps and gaps
// are judged against that year.
class CliPeriodFailureTest : public CliPeriodsTest, public ::testing::WithParamInterface<BadCommand> {};

TEST_P(CliPeriodFailureTest, ReportsAndStoresNothing) {
  const BadCommand& c = GetParam();
  // The calendar snapshot must be unchanged after every refusal, including the lookups that write
  // nothing.
  const std::string before = Calendar();
  ExpectFailure(Run(c.args), c);
  EXPECT_EQ(Calendar(), before);
}

// Starts 06-01 then 03-01 break the order at period 3. Starting 2024 on 2023-12-01 overlaps 2023's
// period 4, which runs 10-01 to 12-31. 2024 starting 02-01 leaves a gap after 2023-12-31, and 2022
// ending 11-30 leaves one before 2023-01-01. A single period for 2024 is refused with a message
// about the current period. The two day lookups fall just outside 2023, the only year defined.
INSTANTIATE_TEST_SUITE_P(
    Periods, CliPeriodFailureTest,
    ::testing::Values(
        BadCommand{"start_not_after_the_one_before",
                   {"periods", "set", "2024", "2024-01-01", "2024-06-01", "2024-03-01", "2024-09-01"},
                   1,
                   "error 5: period 3 must start after period 2"},
        BadCommand{"overlap_with_the_year_before",
                   {"periods", "set", "2024", "2023-12-01", "2024-04-01", "2024-07-01", "2024-10-01"},
                   1,
                   "error 5: period 4 of 2023 (2023-10-01 to 2023-12-31) overlaps the periods of 2024"},
        BadCommand{"overlap_with_the_year_after",
                   {"periods", "set", "2022", "2022-01-01", "2022-04-01", "2022-07-01", "--end", "2023-01-31"},
                   1,
                   "error 5: period 1 of 2023 (2023-01-01 to 2023-03-31) overlaps the periods of 2022"},
        BadCommand{"gap_after_the_year_before",
                   {"periods", "set", "2024", "2024-02-01", "2024-05-01", "2024-08-01"},
                   1,
                   "error 5: the periods of 2024 must start on 2024-01-01, the day after 2023 ends"},
        BadCommand{"gap_before_the_year_after",
                   {"periods", "set", "2022", "2022-01-01", "2022-04-01", "2022-07-01", "--end", "2022-11-30"},
                   1,
                   "error 5: the periods of 2022 must end on 2022-12-31, the day before 2023 starts"},
        BadCommand{"fewer_periods_than_the_current_one",
                   {"periods", "set", "2024", "2024-01-01", "--end", "2024-12-31"},
                   1,
                   "error 5: the current period is"},
        BadCommand{"last_end_before_its_start",
                   {"periods", "set", "2024", "2024-01-01", "2024-07-01", "2024-10-01", "--end", "2024-09-30"},
                   1,
                   "error 5: the last period must end on or after its start"},
        BadCommand{"year_out_of_range", {"periods", "set", "1899", "1899-01-01"}, 1, "error 5: the year must lie"},
        BadCommand{"day_before_every_period", {"period", "2022-12-31"}, 1, "error 5: no period of the calendar holds"},
        BadCommand{"day_after_every_period", {"period", "2024-01-01"}, 1, "error 5: no period of the calendar holds"}),
    BadCommandName);

// Each case is a usage error: 2023-02-30 is no real day, dots and slashes are other formats, "end"
// and "twenty" are not a day or a year, and periods set needs at least one start. The calendar
// must stay unchanged.
TEST_F(CliPeriodsTest, DaysMustBeWrittenYyyyMmDd) {
  const std::string before = Calendar();
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"period", "2023-02-30"},
                                             {"period", "17.5.2023"},
                                             {"periods", "set", "2024", "2024-01-01", "2024/07/01"},
                                             {"periods", "set", "2024", "2024-01-01", "--end", "end"},
                                             {"periods", "set", "2024"},
                                             {"periods", "twenty"}}) {
    ExpectUsageError(Run(args));
  }
  EXPECT_EQ(Calendar(), before);
}

}  // namespace
}  // namespace qxcgl::testing
