// The measure units (t_MeasureUnit) and unit groups (t_UnitGroup), and the
// components that serve both: QXSGLUnit.MeasureUnitInfo / MeasureUnitUpdate
// and the local QXCGLLocal.QXCGLUnit. A unit code is unique in the ledger
// without regard to case, and a removed unit stays, marked deleted, so its
// code stays taken. A unit group is named uniquely (without regard to
// case) and gets its code from the server. Each group with units has one
// default unit, whose coefficient is 1: the first unit of a group becomes
// its default; every other coefficient is a finite number above 0 with its
// full precision (not subnormal). Making another unit the default divides
// every coefficient of the group by that unit's, and rescaling multiplies
// (or divides) the coefficients of the other units by a factor above 0:
// ratios among the rescaled units stay, each result rounded to the 15
// significant digits its text shows. A result that is no coefficient
// refuses the whole change, naming the unit. Units and groups in use stay.
#ifndef QXCGL_SUITE_REFDATA_UNIT_COMPONENTS_H_
#define QXCGL_SUITE_REFDATA_UNIT_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::refdata {

const data::RecordKind& UnitKind();
const data::RecordKind& UnitGroupKind();

void RegisterUnitComponents();

}  // namespace qxcgl::refdata

#endif  // QXCGL_SUITE_REFDATA_UNIT_COMPONENTS_H_
