// The item classes (t_ItemClass) with the descriptions of their custom
// properties (t_ItemPropDesc, the child list _PropDesc), and their
// components QXSGLItemClass.ItemClassInfo / ItemClassUpdate and the local
// QXCGLLocal.QXCGLItemClass. A class code is unique without regard to case.
// A property's stored name is its FNewName when one is given (a rename),
// else its FName; a new property (FPropID 32767, or none) gets an
// identifier above 100 never given out before, and FSQLColumnName, the key
// its values have in item records ("F_" and the identifier). Property
// names are unique within a class without regard to case. A class that
// items, accounts or voucher details use stays.
#ifndef QXCGL_SUITE_REFDATA_ITEM_CLASS_COMPONENTS_H_
#define QXCGL_SUITE_REFDATA_ITEM_CLASS_COMPONENTS_H_

#include "suite/data/record_kind.h"

namespace qxcgl::refdata {

const data::RecordKind& ItemClassKind();

void RegisterItemClassComponents();

}  // namespace qxcgl::refdata

#endif  // QXCGL_SUITE_REFDATA_ITEM_CLASS_COMPONENTS_H_
