/*
 * Registers two classes whose methods call into the profile store and the period calendar. Each
 * ServiceSpec pairs a method name and return type with its parameters and a handler; SetProfile
 * sits in the slot after nullptr and receives the caller's WriteContext, while the other three
 * only get the ledger. Handlers write out parameters back into args, which the declared Ref
 * parameters return to the caller.
 */
#include "suite/data/profile_components.h"

#include <string>
#include <vector>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "suite/data/period_calendar.h"
#include "suite/data/profile_store.h"
#include "suite/data/record_components.h"

namespace qxcgl::data {
namespace {

// An empty or null argument reads as "", so a missing Category reaches the profile store as "".
std::string TextOf(const Variant& value) { return value.IsEmptyOrNull() ? "" : CStr(value); }

// ListProfiles(props, Category) -> Dictionary of profile ID -> value.
Variant ListProfiles(store::Connection& ledger, ComponentArgs& args) {
  return Variant(ListProfileValues(ledger, TextOf(args[0])));
}

// SetProfile(props, Category, ProfileID, Value).
Variant SetProfile(store::Connection& ledger, const WriteContext& caller, ComponentArgs& args) {
  WriteProfile(ledger, TextOf(args[0]), TextOf(args[1]), TextOf(args[2]), caller);
  return Variant();
}

// GetPeriodStartEnd(props, Period, Year, StartDate out, EndDate out).
Variant GetPeriodStartEnd(store::Connection& ledger, ComponentArgs& args) {
  // args[0] is the period and args[1] the year, while FindPeriod takes the year first, so the
  // order is swapped here.
  const Period period = FindPeriod(ledger, CLng(args[1]), CLng(args[0]));
  // args[2] and args[3] are the Ref StartDate and EndDate.
  args[2] = Variant(period.start);
  args[3] = Variant(period.end);
  return Variant();
}

// GetPeriod(props, Date, Period out) -> the period's year.
Variant GetPeriod(store::Connection& ledger, ComponentArgs& args) {
  const Period period = PeriodHolding(ledger, CDate(args[0]));
  // The period number goes out through the Ref argument and the year is the return value.
  args[1] = Variant(period.period);
  return Variant(period.year);
}

}  // namespace

void RegisterProfileComponents() {
  RegisterClass("QXSBase.SystemProfile", ServiceFactory([] {
                  const std::vector<ParamInfo> set_profile = {Ref("Category", VT::String),
                                                              Ref("ProfileID", VT::String), Ref("Value", VT::String)};
                  return ServiceSpec{"SystemProfile",
                                     {{"ListProfiles", VT::Object, {In("Category", VT::String)}, ListProfiles},
                                      {"SetProfile", VT::Empty, set_profile, nullptr, SetProfile}}};
                }));
  RegisterClass("PeriodCal.clsPeriodDate", ServiceFactory([] {
                  const std::vector<ParamInfo> start_end = {In("Period", VT::Long), In("Year", VT::Long),
                                                            Ref("StartDate", VT::Date), Ref("EndDate", VT::Date)};
                  return ServiceSpec{"clsPeriodDate",
                                     {{"GetPeriodStartEnd", VT::Empty, start_end, GetPeriodStartEnd},
                                      {"GetPeriod", VT::Long, {In("Date", VT::Date), Ref("Period", VT::Long)},
                                       GetPeriod}}};
                }));
}

}  // namespace qxcgl::data
