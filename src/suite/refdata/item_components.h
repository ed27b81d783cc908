// The items (t_Item, read through v_Item) and their components
// QXSGLItem.ItemInfo / ItemUpdate and the local QXCGLLocal.QXCGLItem. An
// item belongs to one item class; its code is unique within the class
// without regard to case, and the items of a class form a tree from their
// codes (code_tree.h). An item record carries the values of its class's
// custom properties under their FSQLColumnName keys (custom_values.h). An
// item with sub-items, or that voucher lines are analysed by, stays.
#ifndef QXCGL_SUITE_REFDATA_ITEM_COMPONENTS_H_
#define QXCGL_SUITE_REFDATA_ITEM_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::refdata {

const data::RecordKind& ItemKind();

void RegisterItemComponents();

}  // namespace qxcgl::refdata

#endif  // QXCGL_SUITE_REFDATA_ITEM_COMPONENTS_H_
