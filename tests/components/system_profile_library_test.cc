// SystemProfile over the real profile and calendar components, created by
// ProgID and driven late-bound as a host process does.
#include "ledger_fixture.h"
#include "qxcgl/periods.h"
#include "qxcgl/qxcgl.h"
#include "session/testing.h"
#include "store/errors.h"

namespace qxcgl::data {
namespace {

// Creates SystemProfile by ProgID and drives it late-bound over a ledger where alice is logged in.
// The constructor and destructor reset process state around each test. Values written through the
// indexed Item property are read back through typed getters and through a fresh object, showing
// they are stored in the ledger's profile. The period tests set the current year, may install a
// calendar with SetPeriods, and then call Refresh before reading periods.
class SystemProfileLibraryTest : public LedgerTest {
 protected:
  SystemProfileLibraryTest() {
    session::ResetProcessStateForTesting();
    Initialize();
    LoginToLedger(ledger_path_, "alice");
  }
  ~SystemProfileLibraryTest() override { session::ResetProcessStateForTesting(); }

  static Variant NewProfile() { return Variant(CreateObject("QXCGL.SystemProfile")); }
};

TEST_F(SystemProfileLibraryTest, ReadsAndWritesTheLedgersProfile) {
  const Variant profile = NewProfile();
  // Item takes the category and key as index arguments after the value.
  LetProp(profile, "Item", Variant("2026"), {"GL", "CurrentYear"});
  LetProp(profile, "Item", Variant("北方机械"), {"General", "CompanyName"});
  EXPECT_EQ(Call(profile, "GLGetCurrentYear"), Variant(int16_t{2026}));
  // These values are read without having been written in this test.
  EXPECT_EQ(Call(profile, "GLGetPeriodByMonth"), Variant(true));
  EXPECT_EQ(Call(profile, "ScGetOverDueNum"), Variant(180));
  EXPECT_EQ(GetProp(profile, "GLGetClosed"), Variant(false));
  EXPECT_EQ(CStr(GetProp(Call(profile, "ProfileList", {Variant("Bank")}), "Count")), "0");

  // Period 13 is refused, and the current period stays at 1.
  const ErrorInfo refused = ErrorInfoOf([&] { LetProp(profile, "Item", Variant("13"), {"GL", "CurrentPeriod"}); });
  EXPECT_EQ(refused.number, store::kRuleBroken);
  EXPECT_EQ(Call(profile, "GLGetCurrentPeriod"), Variant(int16_t{1}));

  const Variant fresh = NewProfile();
  EXPECT_EQ(Call(fresh, "CompanyName"), Variant("北方机械"));
  // The default member takes category and key and returns the stored string "1".
  EXPECT_EQ(CallDefault(fresh, {Variant("GL"), Variant("CurrentPeriod")}), Variant("1"));
  EXPECT_EQ(ErrorOf([&] { CallDefault(fresh, {Variant("Payroll"), Variant("Day")}); }),
            err::kUnknownProfileCategory);
}

TEST_F(SystemProfileLibraryTest, ConvertsBetweenDatesAndPeriods) {
  const Variant profile = NewProfile();
  LetProp(profile, "Item", Variant("2027"), {"GL", "CurrentYear"});
  // With no calendar, periods follow months, so period 14 of 2027 is period 2 of 2028, which
  // starts on 2028-02-01.
  EXPECT_EQ(Call(profile, "GLGetPeriodDate", {Variant(2027), Variant(14)}), Variant(MakeDate(2028, 2, 1)));
  // Year 0 and period 0 give the first day of the current year, 2027.
  EXPECT_EQ(Call(profile, "GLGetPeriodDate", {Variant(0), Variant(0)}), Variant(MakeDate(2027, 1, 1)));
  Variant year(0);
  // The year of the date is returned through the by-reference argument.
  EXPECT_EQ(Call(profile, "GLGetPeriodByDate", {Variant(MakeDate(2028, 2, 29)), ByRef(year)}), Variant(2));
  EXPECT_EQ(year, Variant(2028));

  std::vector<Date> starts;
  // Thirteen starts 28 days apart: 2027-01-01 plus 12 × 28 = 336 days gives 2027-12-03 for period
  // 13.
  for (int i = 0; i < 13; ++i) starts.push_back(MakeDate(2027, 1, 1 + 28 * i));
  SetPeriods(2027, starts, MakeDate(2027, 12, 31));
  // Refresh is called so the profile reads the new calendar.
  Call(profile, "Refresh");
  EXPECT_EQ(Call(profile, "GLGetPeriodCount"), Variant(int16_t{13}));
  EXPECT_EQ(Call(profile, "GLGetPeriodDate", {Variant(2027), Variant(13)}), Variant(MakeDate(2027, 12, 3)));
  // The calendar's end date, 2027-12-31, still falls in period 13.
  EXPECT_EQ(Call(profile, "GLGetPeriodByDate", {Variant(MakeDate(2027, 12, 31)), ByRef(year)}), Variant(13));
  EXPECT_EQ(year, Variant(2027));
  // Period 14 would roll into 2028.
  EXPECT_EQ(ErrorOf([&] { Call(profile, "GLGetPeriodDate", {Variant(2027), Variant(14)}); }), err::kInvalidCall)
      << "period 1 of 2028 has no calendar";
  EXPECT_EQ(Call(profile, "GLGetPeriodByDate", {Variant(MakeDate(2030, 5, 6)), ByRef(year)}), Variant(5))
      << "a day no period holds falls back to its month";
  EXPECT_EQ(year, Variant(2030));
}

}  // namespace
}  // namespace qxcgl::data
