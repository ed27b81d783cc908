// SystemProfile: the profile cache, the typed readers, the period
// conversions and the session switches, against recording fakes.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "os/fake_env.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/error.h"
#include "qxcgl/system_profile.h"
#include "session/registry.h"
#include "session/session_context.h"
#include "session/testing.h"
#include "support/recording_fake.h"
#include "support/test_util.h"

namespace qxcgl {
namespace {

using testing::ErrorOf;
using testing::RecordedCall;
using testing::RecordingFake;

// Tests the system profile against four recording fakes registered by class name: the
// shared-properties hub, which answers kProps as the connection text, the base-info service, the
// profile server and the period calendar. The server hands out one dictionary per category from
// categories_, and Set swaps in a changed copy that only a Refresh brings into view. The profile
// loads every category on its first read and keeps them until Refresh. Typed readers parse the
// cached text, and period readers ask the calendar. Session switches change process-wide state, so
// that state is reset before and after each test.
constexpr const char* kProps = "Provider=SQLite;Data Source=/srv/books.db;Initial catalog=Books;User ID=ann";

// Returns today's local date at the moment of the call; callers take it before and after a read so
// that crossing midnight cannot fail a test.
Date LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Builds a dictionary from the pairs, keeping the order given.
DictionaryPtr Values(std::initializer_list<std::pair<const char*, Variant>> values) {
  DictionaryPtr d = Dictionary::New();
  for (const auto& [key, value] : values) d->SetItem(key, value);
  return d;
}

class SystemProfileTest : public ::testing::Test {
 protected:
  SystemProfileTest() {
    // Session state is process-wide, so it is reset here and again in the destructor to keep tests
    // independent.
    session::ResetProcessStateForTesting();
    // The hub answers kProps for PropsString and a user name for any other property.
    prop_hub_->On("GetProperty", RecordingFake::Answer([](std::span<const Arg> args) {
                    return Variant(CStr(args[1].get()) == "PropsString" ? kProps : "ann");
                  }));
    base_info_->On("IsNeedOffline", Variant(false));
    // Every listed category starts empty, so a load that asks for all of them finds each one.
    for (const char* category : SystemProfile::kCategories) categories_[category] = Dictionary::New();
    categories_["GL"] = Values({{"CurrentYear", Variant("2005")},
                                {"CurrentPeriod", Variant("3")},
                                {"PeriodCount", Variant("12")},
                                {"PeriodByMonth", Variant("1")},
                                {"Closed", Variant("0")},
                                {"CheckBeforePost", Variant("0")},
                                {"EarnAccount", Variant("")}});
    categories_["General"] = Values({{"CompanyName", Variant("北方机械")}, {"CompanyPhone", Variant::Null()}});
    // at() throws for a category missing from the map.
    server_->On("ListProfiles", RecordingFake::Answer([this](std::span<const Arg> args) {
                  return Variant(categories_.at(CStr(args[1].get())));
                }));
  }
  ~SystemProfileTest() override { session::ResetProcessStateForTesting(); }

  // Sets one value of the server's profile: the next ListProfiles hands out
  // a new dictionary, while a loaded cache keeps the one it read.
  void Set(const char* category, const char* id, Variant value) {
    // A fresh clone leaves untouched the dictionary object already handed out, which the cache may
    // hold by identity.
    DictionaryPtr changed = categories_.at(category)->Clone();
    changed->SetItem(id, std::move(value));
    categories_[category] = changed;
  }

  // A calendar that answers GetPeriodStartEnd with the first and last day of
  // the month `period` of `year`.
  void AnswerMonths() {
    // The results are written through by-reference arguments 3 and 4, for example period 2 of 2006
    // gives MakeDate(2006, 2, 1) and MakeDate(2006, 3, 0), the last day of the month.
    calendar_->On("GetPeriodStartEnd", RecordingFake::Answer([](std::span<const Arg> args) {
                    const int32_t period = CLng(args[1].get()), year = CLng(args[2].get());
                    *args[3].ref = Variant(MakeDate(year, period, 1));
                    *args[4].ref = Variant(MakeDate(year, period + 1, 0));
                    return Variant();
                  }));
  }

  os::FakeEnv env_;
  os::ScopedEnv scoped_env_{env_};
  std::map<std::string, DictionaryPtr> categories_;
  std::shared_ptr<RecordingFake> prop_hub_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> base_info_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> server_ = std::make_shared<RecordingFake>();
  std::shared_ptr<RecordingFake> calendar_ = std::make_shared<RecordingFake>();
  // The registrations are fields declared before profile_, so they exist before it is built and
  // are removed only after it is destroyed.
  ScopedRegistration r1_{"PropHub.ShareProps", prop_hub_->Factory()};
  ScopedRegistration r2_{"QXSBase.BaseInfo", base_info_->Factory()};
  ScopedRegistration r3_{"QXSBase.SystemProfile", server_->Factory()};
  ScopedRegistration r4_{"PeriodCal.clsPeriodDate", calendar_->Factory()};
  SystemProfile profile_;
};

TEST_F(SystemProfileTest, TheFirstReadLoadsEveryCategoryInOrderOnce) {
  // The first read loads the cache with one server object: twelve ListProfiles calls in
  // kCategories order, each with the connection text.
  EXPECT_EQ(profile_.get_Item("GL", "CurrentYear"), "2005");
  EXPECT_EQ(profile_.GLGetPeriodCount(), 12);
  const std::vector<RecordedCall> calls = server_->CallsTo("ListProfiles");
  ASSERT_EQ(calls.size(), 12u);
  EXPECT_EQ(server_->creations(), 1);
  for (size_t i = 0; i < calls.size(); ++i) {
    ASSERT_EQ(calls[i].args.size(), 2u);
    EXPECT_EQ(calls[i].args[0].value, Variant(kProps));
    EXPECT_EQ(calls[i].args[1].value, Variant(SystemProfile::kCategories[i]));
  }
  // Without a name, ProfileList gives a dictionary keyed by category. With a name it returns the
  // cached dictionary itself, or nullptr for an unknown name.
  DictionaryPtr list = profile_.ProfileList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 12);
  EXPECT_EQ(list->KeyAt(4), "SC");
  EXPECT_EQ(profile_.ProfileList("GL"), categories_["GL"]);
  EXPECT_EQ(profile_.ProfileList("Nothing here"), nullptr);

  // Only after Refresh do all twelve categories load again and the new year appear.
  Set("GL", "CurrentYear", Variant("2006"));
  EXPECT_EQ(profile_.GLGetCurrentYear(), 2005) << "reads never reload the cache";
  profile_.Refresh();
  EXPECT_EQ(server_->CallsTo("ListProfiles").size(), 24u);
  EXPECT_EQ(profile_.GLGetCurrentYear(), 2006);
}

TEST_F(SystemProfileTest, ItemAndGetSystemProfileReadTheCache) {
  EXPECT_EQ(profile_.get_Item("General", "CompanyName"), "北方机械");
  // Null and an absent key both read as empty text, but only the absent key takes
  // GetSystemProfile's fallback.
  EXPECT_EQ(profile_.get_Item("General", "CompanyPhone"), "") << "Null reads as empty text";
  EXPECT_EQ(profile_.get_Item("General", "Fax"), "");
  EXPECT_EQ(profile_.GetSystemProfile("General", "Fax", "none"), "none");
  EXPECT_EQ(profile_.GetSystemProfile("General", "CompanyPhone", "none"), "");
  // Late bound, the default member reads by category and key, and a member name that is a profile
  // key returns that key's value.
  const Variant late(SystemProfile::New());
  EXPECT_EQ(CallDefault(late, {Variant("General"), Variant("CompanyName")}), Variant("北方机械"));
  EXPECT_EQ(Call(late, "CompanyName"), Variant("北方机械"));

  // Category names are matched with case, so "gl", an empty name and unlisted names are all
  // unknown to all three members.
  for (const char* category : {"Payroll", "gl", ""}) {
    EXPECT_EQ(ErrorOf([&] { profile_.get_Item(category, "CurrentYear"); }), err::kUnknownProfileCategory)
        << category;
    EXPECT_EQ(ErrorOf([&] { profile_.GetSystemProfile(category, "CurrentYear", "x"); }),
              err::kUnknownProfileCategory);
    EXPECT_EQ(ErrorOf([&] { profile_.put_Item(category, "CurrentYear", "2007"); }), err::kUnknownProfileCategory);
  }
  try {
    profile_.get_Item("Payroll", "Day");
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.description(), "") << "the library's own errors carry no text";
  }
  EXPECT_FALSE(server_->Called("SetProfile"));
}

TEST_F(SystemProfileTest, ItemLetWritesThroughTheServerUnlessTheCacheHoldsTheValue) {
  // Set comes before the first read, so the cache loads the changed company name and the write in
  // upper case matches it.
  Set("General", "CompanyName", Variant("North Works"));
  profile_.put_Item("GL", "Closed", "0");
  profile_.put_Item("General", "CompanyName", "NORTH WORKS");
  // An absent key reads as empty text, so writing empty text matches it and sends nothing.
  profile_.put_Item("General", "Fax", "");
  EXPECT_FALSE(server_->Called("SetProfile")) << "equal without regard to case: no call";

  // A different value is sent with all four arguments by reference, and the cache takes the new
  // value without reloading.
  profile_.put_Item("GL", "CurrentPeriod", "4");
  const std::vector<RecordedCall> calls = server_->CallsTo("SetProfile");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 4u);
  const char* expected[] = {kProps, "GL", "CurrentPeriod", "4"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[0].args[i].value, Variant(expected[i])) << i;
    EXPECT_TRUE(calls[0].args[i].by_ref) << i;
  }
  EXPECT_EQ(profile_.GLGetCurrentPeriod(), 4);
  EXPECT_EQ(server_->CallsTo("ListProfiles").size(), 12u);

  // A refused write passes the server's error number out and leaves the cache as it was.
  server_->Raises("SetProfile", 5, "refused");
  const Variant late(SystemProfile::New());
  EXPECT_EQ(ErrorOf([&] { LetProp(late, "Item", Variant("9"), {"GL", "CurrentPeriod"}); }), 5);
  EXPECT_EQ(ErrorOf([&] { profile_.put_Item("GL", "CurrentPeriod", "5"); }), 5);
  EXPECT_EQ(profile_.GLGetCurrentPeriod(), 4) << "a refused write leaves the cache";
}

TEST_F(SystemProfileTest, NumbersAndFlagsReadTheLeadingNumber) {
  struct Case {
    const char* text;
    bool flag;
    int32_t number;
  } cases[] = {{"1", true, 1},     {"0", false, 0},    {"", false, 0},   {"12abc", true, 12},
               {"abc", false, 0},  {" 7", true, 7},    {"2.5", true, 2}, {"3.5", true, 4},
               {"-1", true, -1},   {"0.4", true, 0}};
  // Integer readers take the leading number, skipping leading spaces and rounding halves to even
  // ("2.5" gives 2, "3.5" gives 4). Flags are true when that number is not zero before rounding,
  // so "0.4" is true while the integer reads 0.
  for (const Case& c : cases) {
    Set("GL", "Closed", Variant(c.text));
    Set("GL", "EarnAccount", Variant(c.text));
    Set("SC", "SCIntToLoan", Variant(c.text));
    profile_.Refresh();
    EXPECT_EQ(profile_.get_GLGetClosed(), c.flag) << c.text;
    EXPECT_EQ(profile_.SCGetIntToLoan(), c.flag) << c.text;
    EXPECT_EQ(profile_.GLGetEarnAccount(), c.number) << c.text;
  }
  // The tax rate reads as a double, not a rounded integer.
  Set("SC", "SCIntTaxRate", Variant("0.05"));
  profile_.Refresh();
  EXPECT_EQ(profile_.SCGetIntTaxRate(), 0.05);
  EXPECT_EQ(profile_.SCGetDiscInterAcct(), 0) << "absent reads as empty text";
  EXPECT_EQ(GetProp(Variant(SystemProfile::New()), "GLGetClosed"), Variant(true)) << "0.4 is not 0";
}

TEST_F(SystemProfileTest, OnlyTheReadersWithAFallbackSwallowErrors) {
  Set("GL", "CurrentYear", Variant("99999"));
  for (const char* id :
       {"SCActionForOverDue", "SCRtShortLoanIntMethod", "SCRtLongLoanIntMethod", "SCRtStatIntMethod"}) {
    Set("SC", id, Variant("70000"));
  }
  // GLGetCurrentYear passes the overflow error out, while the four SC readers with a fallback
  // answer 0 for the same kind of oversized text.
  EXPECT_EQ(ErrorOf([&] { profile_.GLGetCurrentYear(); }), err::kOverflow);
  EXPECT_EQ(profile_.SCGetActionForOverDue(), 0);
  EXPECT_EQ(profile_.SCGetRtShortLoanIntMethod(), 0);
  EXPECT_EQ(profile_.SCGetRtLongLoanIntMethod(), 0);
  EXPECT_EQ(profile_.SCGetRtStatIntMethod(), 0);
  Set("SC", "SCActionForOverDue", Variant("2"));
  profile_.Refresh();
  EXPECT_EQ(profile_.SCGetActionForOverDue(), 2);
}

TEST_F(SystemProfileTest, OverDueDaysDefaultTo180ForAnEmptyText) {
  // Only absent or empty text gives 180; text without a leading number gives 0.
  EXPECT_EQ(profile_.ScGetOverDueNum(), 180) << "absent";
  for (const auto& [text, days] : {std::pair{"", 180}, {"90", 90}, {"abc", 0}}) {
    Set("SC", "SCOverDueNum", Variant(text));
    profile_.Refresh();
    EXPECT_EQ(profile_.ScGetOverDueNum(), days) << text;
  }
}

TEST_F(SystemProfileTest, DateReadersDropTheTimeAndFallBack) {
  Set("SC", "SCYearRateStartDate", Variant("2020-03-04 10:30"));
  Set("SC", "SCDateToday", Variant("2021/07/08"));
  // Text dates lose their time part. After a Refresh, unparsable text falls back to MakeDate(1995,
  // 10, 25) and empty text falls back to today.
  EXPECT_EQ(profile_.SCGetYearRateStartDate(), MakeDate(2020, 3, 4));
  EXPECT_EQ(profile_.SCGetDateToday(), MakeDate(2021, 7, 8));

  Set("SC", "SCYearRateStartDate", Variant("soon"));
  Set("SC", "SCDateToday", Variant(""));
  profile_.Refresh();
  EXPECT_EQ(profile_.SCGetYearRateStartDate(), MakeDate(1995, 10, 25));
  const Date before = LocalToday();
  const Date today = profile_.SCGetDateToday();
  EXPECT_TRUE(today == before || today == LocalToday());
}

TEST_F(SystemProfileTest, PeriodDateRollsOverAndAsksTheCalendar) {
  AnswerMonths();
  struct Case {
    int32_t year, period;
    int32_t asked_year, asked_period;
  } cases[] = {{2005, 14, 2006, 2}, {0, 0, 2005, 3}, {2005, 12, 2005, 12},
               {2005, 24, 2006, 12}, {2005, 25, 2007, 1}, {2010, 0, 2010, 3}};
  // Periods beyond the count roll into later years: with 12 periods, 2005/14 asks for 2006/2,
  // 2005/25 for 2007/1, and 2005/24 stays 2006/12. Year 0 takes GL's current year and period 0
  // takes its current period 3. The calendar gets the connection text, period, year and two
  // by-reference outputs, and the start date is returned.
  for (const Case& c : cases) {
    calendar_->ClearRecord();
    EXPECT_EQ(profile_.GLGetPeriodDate(c.year, c.period), MakeDate(c.asked_year, c.asked_period, 1));
    const std::vector<RecordedCall> calls = calendar_->CallsTo("GetPeriodStartEnd");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 5u);
    EXPECT_EQ(calls[0].args[0].value, Variant(kProps));
    EXPECT_EQ(calls[0].args[1].value, Variant(c.asked_period)) << c.year << "/" << c.period;
    EXPECT_EQ(calls[0].args[2].value, Variant(c.asked_year)) << c.year << "/" << c.period;
    EXPECT_TRUE(calls[0].args[3].by_ref);
    EXPECT_TRUE(calls[0].args[4].by_ref);
  }
  EXPECT_EQ(Call(Variant(SystemProfile::New()), "GLGetPeriodDate", {Variant(2005), Variant(14)}),
            Variant(MakeDate(2006, 2, 1)));
}

TEST_F(SystemProfileTest, PeriodDateRefusesPeriodsOutsideTheCount) {
  calendar_->ClearRecord();
  // A negative period, or a period count that reads as zero or less, is refused before the
  // calendar is ever created.
  EXPECT_EQ(ErrorOf([&] { profile_.GLGetPeriodDate(2005, -1); }), err::kInvalidCall);
  for (const char* count : {"0", "", "-12"}) {
    Set("GL", "PeriodCount", Variant(count));
    profile_.Refresh();
    EXPECT_EQ(ErrorOf([&] { profile_.GLGetPeriodDate(2005, 1); }), err::kInvalidCall) << count;
    EXPECT_EQ(ErrorOf([&] { profile_.GLGetPeriodDate(0, 0); }), err::kInvalidCall) << count;
  }
  EXPECT_EQ(calendar_->creations(), 0);
}

TEST_F(SystemProfileTest, PeriodByDateAsksTheCalendarBelowYear9999) {
  calendar_->On("GetPeriod", RecordingFake::Answer([](std::span<const Arg> args) {
                  *args[2].ref = Variant(2);
                  return Variant(2006);
                }));
  int32_t year = 0;
  EXPECT_EQ(profile_.GLGetPeriodByDate(MakeDate(2006, 2, 14), year), 2);
  EXPECT_EQ(year, 2006);
  const RecordedCall call = calendar_->CallsTo("GetPeriod").at(0);
  ASSERT_EQ(call.args.size(), 3u);
  EXPECT_EQ(call.args[0].value, Variant(kProps));
  EXPECT_EQ(call.args[1].value, Variant(MakeDate(2006, 2, 14)));
  EXPECT_TRUE(call.args[2].by_ref);

  calendar_->ClearRecord();
  // A date in year 9999 is resolved without the calendar: here the period is the month and the
  // year is kept.
  EXPECT_EQ(profile_.GLGetPeriodByDate(MakeDate(9999, 11, 30, 12), year), 11);
  EXPECT_EQ(year, 9999);
  EXPECT_EQ(calendar_->creations(), 0);

  // When the calendar raises, the late-bound call still returns month 7 and year 2031 of the date,
  // written through the by-reference year.
  calendar_->Raises("GetPeriod", 5, "no period holds the day");
  Variant by_ref_year(0);
  const Variant late(SystemProfile::New());
  EXPECT_EQ(Call(late, "GLGetPeriodByDate", {Variant(MakeDate(2031, 7, 9)), ByRef(by_ref_year)}), Variant(7));
  EXPECT_EQ(by_ref_year, Variant(2031));
}

TEST_F(SystemProfileTest, SpecItemReadsSpecFunIniInTheSystemDirectory) {
  env_.SetSetting("QXCGL_SYSTEM_DIR", "/opt/ledger/sys");
  // SpecItem reads SpecFun.ini from the directory named by QXCGL_SYSTEM_DIR. Without the file it
  // returns -1, and a key missing from a present file gives 0.
  EXPECT_EQ(profile_.SpecItem("Options", "CheckBeforePost"), -1);
  EXPECT_FALSE(profile_.GLGetCheckBeforePost()) << "without the file the profile alone decides";
  Set("GL", "CheckBeforePost", Variant("1"));
  profile_.Refresh();
  EXPECT_TRUE(profile_.GLGetCheckBeforePost());

  env_.SetIniFile("/opt/ledger/sys/SpecFun.ini", "[Options]\nCheckBeforePost=1\n[Voucher]\nRequireBrief=0\n");
  Set("GL", "CheckBeforePost", Variant("0"));
  profile_.Refresh();
  EXPECT_EQ(profile_.SpecItem("Options", "CheckBeforePost"), 1);
  EXPECT_EQ(profile_.SpecItem("Options", "Missing"), 0);
  EXPECT_TRUE(profile_.GLGetCheckBeforePost()) << "the INI value above 0 turns it on";
  EXPECT_FALSE(profile_.GLGetExpEachEnt());

  // A trailing separator on the directory and lower-case section and key names still find the
  // value.
  env_.SetSetting("QXCGL_SYSTEM_DIR", "/opt/ledger/sys/");
  EXPECT_EQ(Call(Variant(SystemProfile::New()), "SpecItem", {Variant("options"), Variant("checkbeforepost")}),
            Variant(1));
}

TEST_F(SystemProfileTest, SessionSwitches) {
  // The offline question is passed true as its second argument.
  base_info_->On("IsNeedOffline", Variant(true));
  EXPECT_TRUE(profile_.IsNeedOffline());
  const RecordedCall ask = base_info_->CallsTo("IsNeedOffline").back();
  ASSERT_EQ(ask.args.size(), 3u);
  EXPECT_EQ(ask.args[1].value, Variant(true));

  // Whatever was recorded before, SetGlobalQueryStatus leaves both global offline and the offline
  // switch false.
  session::RecordQueryStatus(true);
  Call(Variant(SystemProfile::New()), "SetGlobalQueryStatus", {Variant(true)});
  EXPECT_FALSE(session::GlobalOffline()) << "the argument is not read";
  EXPECT_FALSE(session::ReadOfflineSwitch());

  EXPECT_FALSE(session::ForbiddenOffline());
  Call(Variant(SystemProfile::New()), "SetForbiddenOffline", {Variant(false)});
  EXPECT_TRUE(session::ForbiddenOffline()) << "False still switches server-only reading on";

  const auto xa = std::make_shared<RecordingFake>();
  // The context is handed over both late-bound and directly, and the profile returns the pointer
  // it was last given.
  Call(Variant(SystemProfile::New()), "SetTransactionContext", {Variant(ObjectPtr(xa))});
  profile_.SetTransactionContext(xa);
  EXPECT_EQ(profile_.transaction_context(), xa);
  profile_.Refresh();
  EXPECT_TRUE(xa->calls().empty()) << "the context is held, never called";
}

}  // namespace
}  // namespace qxcgl
