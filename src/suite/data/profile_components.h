// The system profile and the period calendar of a ledger:
// QXSBase.SystemProfile (ListProfiles, SetProfile over t_Profile) and
// PeriodCal.clsPeriodDate (GetPeriodStartEnd, GetPeriod).
#ifndef QXCGL_SUITE_DATA_PROFILE_COMPONENTS_H_
#define QXCGL_SUITE_DATA_PROFILE_COMPONENTS_H_

namespace qxcgl::data {

void RegisterProfileComponents();

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_PROFILE_COMPONENTS_H_
