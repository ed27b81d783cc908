// The stock places (t_StockPlace) and their groups (t_StockPlaceGroup),
// and the components that serve both: QXSGLStockPlace.StockPlaceInfo /
// StockPlaceUpdate (always online). A group code is unique in the ledger,
// a place code within its group, both without regard to case. A place's
// parent is a place of the same group. A group names one of its places as
// its default: a place record whose Default is True becomes it, one whose
// Default is False stops being it. A place with sub-places, and a group
// with places, stay.
#ifndef QXCGL_SUITE_REFDATA_STOCK_PLACE_COMPONENTS_H_
#define QXCGL_SUITE_REFDATA_STOCK_PLACE_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::refdata {

const data::RecordKind& StockPlaceKind();
const data::RecordKind& StockPlaceGroupKind();

void RegisterStockPlaceComponents();

}  // namespace qxcgl::refdata

#endif  // QXCGL_SUITE_REFDATA_STOCK_PLACE_COMPONENTS_H_
