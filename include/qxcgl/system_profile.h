// SystemProfile: the system parameters of the account set (company data,
// the general-ledger and settlement-centre options), conversions between
// dates and accounting periods, and the session's offline switches.
//
// The parameters are text values grouped in categories on the server
// (QXSBase.SystemProfile). The object reads every category at once on its
// first read (or Refresh) and answers from that cache until the next
// Refresh; writes through Item go to the server and into the cache.
#ifndef QXCGL_SYSTEM_PROFILE_H_
#define QXCGL_SYSTEM_PROFILE_H_

#include <memory>
#include <string>

#include "qxcgl/dictionary.h"
#include "qxcgl/entity.h"

// The members of _SystemProfile in slot order. OWN rows are the class's own
// members; READER rows read one profile value:
//   READER(Name, Method|Get, result type, category, profile ID, reading, rules...)
// Readings: Text() the text; Number() its leading number (0 when none),
// rounded half to even for Integer and Long; Flag() True when that number
// is not 0; DateText() the text read as a date, time of day dropped.
// Rules: WhenEmpty(v) answers v for an empty text; OrSpecItem(section, key)
// also answers True when SpecItem(section, key) is above 0; OnError(v) and
// OnErrorToday() answer v, or today's date, when the reading fails.
#define QXCGL_SYSTEM_PROFILE_MEMBERS(OWN, READER)                                                     \
  OWN(ProfileList)                                                                                    \
  OWN(Refresh)                                                                                        \
  OWN(GetSystemProfile)                                                                               \
  OWN(Item)                                                                                           \
  READER(GLGetEarnAccount, Method, Long, "GL", "EarnAccount", Number())                               \
  READER(GLGetCurrentYear, Method, Integer, "GL", "CurrentYear", Number())                            \
  READER(GLGetCurrentPeriod, Method, Integer, "GL", "CurrentPeriod", Number())                        \
  READER(GLGetPeriodCount, Method, Integer, "GL", "PeriodCount", Number())                            \
  READER(GLGetPeriodByMonth, Method, Boolean, "GL", "PeriodByMonth", Flag())                          \
  OWN(GLGetPeriodDate)                                                                                \
  OWN(GLGetPeriodByDate)                                                                              \
  READER(CompanyName, Method, String, "General", "CompanyName", Text())                               \
  READER(CompanyPhone, Method, String, "General", "CompanyPhone", Text())                             \
  READER(CompanyAddress, Method, String, "General", "CompanyAddress", Text())                         \
  READER(GLGetClosed, Get, Boolean, "GL", "Closed", Flag())                                           \
  READER(GLGetCheckBeforePost, Method, Boolean, "GL", "CheckBeforePost", Flag(),                      \
         OrSpecItem("Options", "CheckBeforePost"))                                                    \
  READER(GLGetExpEachEnt, Method, Boolean, "GL", "ExplanationEachEntry", Flag(),                      \
         OrSpecItem("Voucher", "RequireBrief"))                                                       \
  READER(SCGetIntTaxRate, Method, Double, "SC", "SCIntTaxRate", Number())                             \
  READER(SCGetIntTaxAcct, Method, Integer, "SC", "SCIntTaxAcct", Number())                            \
  READER(SCGetIntToLoan, Method, Boolean, "SC", "SCIntToLoan", Flag())                                \
  READER(SCGetIntToDpst, Method, Boolean, "SC", "SCIntToDpst", Flag())                                \
  READER(SCGetIntSaveAutoCheck, Method, Boolean, "SC", "SCIntSaveAutoCheck", Flag())                  \
  READER(SCGetConsignSaveAutoCheck, Method, Boolean, "SC", "SCConsignSaveAutoCheck", Flag())          \
  READER(SCGetIntToOneVch, Method, Boolean, "SC", "SCIntToOneVch", Flag())                            \
  READER(SCGetIntMultiSaveNoVch, Method, Boolean, "SC", "SCIntMultiSaveNoVch", Flag())                \
  READER(ScGetAcctBalStop, Method, Boolean, "SC", "SCAcctBalStop", Flag())                            \
  READER(SCGetSettOneVch, Method, Boolean, "SC", "SCSettOneVch", Flag())                              \
  READER(ScGetDailyEnd, Method, Boolean, "SC", "SCDailyEnd", Flag())                                  \
  READER(SCGetBillAutoVch, Method, Boolean, "SC", "SCBillAutoVch", Flag())                            \
  READER(SCGetIntAutoVch, Method, Boolean, "SC", "SCIntAutoVch", Flag())                              \
  READER(SCGetPreIntCalDpst, Method, Boolean, "SC", "SCPreIntCalDpst", Flag())                        \
  READER(SCGetPreIntCalLoan, Method, Boolean, "SC", "SCPreIntCalLoan", Flag())                        \
  READER(SCGetPreIntCalStat, Method, Boolean, "SC", "SCPreIntCalStat", Flag())                        \
  READER(SCGetLoanPayWithInt, Method, Boolean, "SC", "SCLoanPayWithInt", Flag())                      \
  READER(SCGetDpstPayWithInt, Method, Boolean, "SC", "SCDpstPayWithInt", Flag())                      \
  READER(SCStatIntCalWhole, Method, Boolean, "SC", "SCStatIntCalWhole", Flag())                       \
  READER(SCGetActionForOverDue, Method, Integer, "SC", "SCActionForOverDue", Number(), OnError(0))    \
  READER(SCGetRtShortLoanIntMethod, Method, Integer, "SC", "SCRtShortLoanIntMethod", Number(),        \
         OnError(0))                                                                                  \
  READER(SCGetRtLongLoanIntMethod, Method, Integer, "SC", "SCRtLongLoanIntMethod", Number(),          \
         OnError(0))                                                                                  \
  READER(SCGetRtStatIntMethod, Method, Integer, "SC", "SCRtStatIntMethod", Number(), OnError(0))      \
  READER(SCGetChangeRenewAcct, Method, Boolean, "SC", "SCChangeRenewAcct", Flag())                    \
  READER(SCGetIntDpstModifySum, Method, Boolean, "SC", "SCIntDpstModifySum", Flag())                  \
  READER(SCGetLongTermLoanMidCal, Method, Boolean, "SC", "SCLongTermLoanMidCal", Flag())              \
  READER(SCGetOneTimeLoanMidCal, Method, Boolean, "SC", "SCOneTimeLoanMidCal", Flag())                \
  READER(SCGetForbidHistory, Method, Boolean, "SC", "SCForbidHistory", Flag())                        \
  READER(SCGetIntOneYear, Method, Boolean, "SC", "SCIntOneYear", Flag())                              \
  READER(ScGetMakeVchInLoanExt, Method, Boolean, "SC", "SCMakeVchInLoanExt", Flag())                  \
  READER(ScGetMakeVchInReStat, Method, Boolean, "SC", "SCMakeVchInReStat", Flag())                    \
  READER(ScGetOverDue180, Method, Boolean, "SC", "SCOverDue180", Flag())                              \
  READER(ScGetOverDueNum, Method, Long, "SC", "SCOverDueNum", Number(), WhenEmpty(180))               \
  READER(ScGetPayBillVch, Method, Boolean, "SC", "SCPayBillVch", Flag())                              \
  READER(ScGetStrikeRed, Method, Boolean, "SC", "SCStrikeRed", Flag())                                \
  READER(SCGetSettAcntSel, Method, Boolean, "SC", "SCSettAcntSel", Flag())                            \
  READER(ScGetPayNoteReCheck, Method, Boolean, "SC", "SCPayNoteReCheck", Flag())                      \
  READER(ScGetInSettNoteReCheck, Method, Boolean, "SC", "SCInSettNoteReCheck", Flag())                \
  READER(ScGetPayReCheck, Method, Boolean, "SC", "SCPayReCheck", Flag())                              \
  READER(ScGetAutoVchNotDblChk, Method, Boolean, "SC", "SCAutoVchNotDblChk", Flag())                  \
  READER(ScGetForIntMakeNow, Method, Boolean, "SC", "SCForIntMakeNow", Flag())                        \
  READER(ScGetIntCalByBill, Method, Boolean, "SC", "SCIntCalByBill", Flag())                          \
  READER(SCGetMaxLoanExt, Method, Long, "SC", "SCMaxLoanExt", Number())                               \
  READER(SCGetMaxRtStat, Method, Long, "SC", "SCMaxRtStat", Number())                                 \
  READER(SCGetDiscAmtAcct, Method, Long, "SC", "SCDiscAmtAcct", Number())                             \
  READER(SCGetDiscInterAcct, Method, Long, "SC", "SCDiscinterAcct", Number())                         \
  READER(SCGetDiscIntEarnAcct, Method, Long, "SC", "SCDiscIntEarnAcct", Number())                     \
  READER(SCGetYearRateStartDate, Method, Date, "SC", "SCYearRateStartDate", DateText(),               \
         OnError(MakeDate(1995, 10, 25)))                                                             \
  READER(SCGetDateToday, Method, Date, "SC", "SCDateToday", DateText(), OnErrorToday())               \
  OWN(SpecItem)                                                                                       \
  OWN(IsNeedOffline)                                                                                  \
  OWN(SetGlobalQueryStatus)                                                                           \
  OWN(SetForbiddenOffline)                                                                            \
  READER(GLGetEarnAssignAccount, Method, Long, "GL", "EarnAssignAccount", Number())                   \
  READER(SCGetUsePlan, Method, Boolean, "SC", "SCUsePlan", Flag())                                    \
  READER(ScGetTransferBillVch, Method, Boolean, "SC", "SCTransferBillVch", Flag())                    \
  READER(ScGetNotiPayBillVch, Method, Boolean, "SC", "SCNotiPayBillVch", Flag())                      \
  READER(ScGetInSettReCheck, Method, Boolean, "SC", "SCInSettReCheck", Flag())

#pragma GCC visibility push(default)
namespace qxcgl {

struct ProfileReader;

class SystemProfile : public LibraryObject, public TransactionContextHolder {
 public:
  // The categories Refresh reads, in order.
  static constexpr const char* kCategories[] = {"Base", "General", "GL", "SC", "MG", "GB",
                                                "GR",   "PM",      "BM", "CM", "Bank", "CN"};

  static std::shared_ptr<SystemProfile> New() { return std::make_shared<SystemProfile>(); }
  static const TypeInfo* ClassInfo();
  const TypeInfo* type_info() const override { return ClassInfo(); }

  // The dictionary of profile ID -> value of `category` (nullptr when the
  // list has no such entry), or with "" the whole list: category ->
  // dictionary. Loads the list first when it is not loaded.
  DictionaryPtr ProfileList(const std::string& category = "");
  // Reads every category anew from QXSBase.SystemProfile.
  void Refresh();
  // The value of a profile as text; `default_value` when the category holds
  // no such profile. Raises 0x80044000 for a category the list lacks.
  std::string GetSystemProfile(const std::string& category, const std::string& profile_id,
                               const std::string& default_value);
  // As GetSystemProfile with the default "".
  std::string get_Item(const std::string& category, const std::string& profile_id);
  // Writes a profile through QXSBase.SystemProfile and into the cache;
  // no call when the cached text equals value without regard to case.
  // Raises 0x80044000 for a category the list lacks.
  void put_Item(const std::string& category, const std::string& profile_id, const std::string& value);

  // The first day of period `period` of `year` from the period calendar;
  // 0 for either means the current one. A period beyond the period count
  // rolls over into the following years. Raises 5 for a period that is not
  // above 0 after that, or when the period count is not above 0.
  Date GLGetPeriodDate(int32_t year, int32_t period);
  // The period of date d from the period calendar, its year in `year`. A
  // date in 9999, or one the calendar cannot place, answers its calendar
  // month and year.
  int32_t GLGetPeriodByDate(Date d, int32_t& year);

  // The integer `key` in `[section]` of SpecFun.ini in the system directory
  // (0 when absent); -1 when there is no such file.
  int32_t SpecItem(const std::string& section, const std::string& key);
  // Whether the server wants this machine to work offline.
  bool IsNeedOffline();
  // Records the session as online; `offline` is not read.
  void SetGlobalQueryStatus(bool offline);
  // Switches server-only reading on for the rest of the process, whatever
  // `value` says.
  void SetForbiddenOffline(bool value);

#define QXCGL_DECLARE_PROFILE_READER(name, access, type, ...) QXCGL_DECLARE_PROFILE_##access(name, type)
#define QXCGL_DECLARE_PROFILE_Method(name, type) ::qxcgl::CppType<::qxcgl::VT::type> name();
#define QXCGL_DECLARE_PROFILE_Get(name, type) ::qxcgl::CppType<::qxcgl::VT::type> get_##name();
  QXCGL_SYSTEM_PROFILE_MEMBERS(QXCGL_IGNORE, QXCGL_DECLARE_PROFILE_READER)
#undef QXCGL_DECLARE_PROFILE_Get
#undef QXCGL_DECLARE_PROFILE_Method
#undef QXCGL_DECLARE_PROFILE_READER

  // Reads one READER row of the member table: its value in the row's type.
  Variant ReadProfile(const ProfileReader& reader);

 private:
  Dictionary& List();
  // The cached dictionary of `category`; raises 0x80044000 when the list
  // has none.
  Dictionary& CategoryOf(const std::string& category);

  DictionaryPtr list_;
};

}  // namespace qxcgl
#pragma GCC visibility pop

#endif  // QXCGL_SYSTEM_PROFILE_H_
