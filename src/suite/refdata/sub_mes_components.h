// Sub-messages and their types as record kinds, and the members the item
// components (QXSGLItem.ItemInfo and ItemUpdate, QXCGLLocal.QXCGLItem)
// serve them by. A type is a unique name (types users make are numbered
// from 1000); a sub-message a number unique in its type. A type that holds
// sub-messages stays. Both are copied to the local offline copy: the
// types as table 11, the sub-messages as table 13 and, each type, as the
// table of its identifier.
#ifndef QXCGL_SUITE_REFDATA_SUB_MES_COMPONENTS_H_
#define QXCGL_SUITE_REFDATA_SUB_MES_COMPONENTS_H_

#include <vector>

#include "suite/data/record_kind.h"
#include "suite/data/record_members.h"

namespace qxcgl::refdata {

const data::RecordKind& SubMesTypeKind();
const data::RecordKind& SubMesKind();

// The reading members, online and local alike.
std::vector<data::RecordMember> SubMesReads();
// The writing members of the item update component.
std::vector<data::RecordMember> SubMesWrites();

// Adds both kinds to the offline copy.
void AddSubMesOfflineKinds();

}  // namespace qxcgl::refdata

#endif  // QXCGL_SUITE_REFDATA_SUB_MES_COMPONENTS_H_
