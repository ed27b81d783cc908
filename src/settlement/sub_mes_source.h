// The item components that serve sub-message types and sub-messages, and
// the choice between the online and the offline reader.
#ifndef QXCGL_SETTLEMENT_SUB_MES_SOURCE_H_
#define QXCGL_SETTLEMENT_SUB_MES_SOURCE_H_

#include <cstdint>

#include "qxcgl/object.h"

namespace qxcgl::settlement {

inline constexpr const char* kItemInfo = "QXSGLItem.ItemInfo";
inline constexpr const char* kItemLocal = "QXCGLLocal.QXCGLItem";
inline constexpr const char* kItemUpdate = "QXSGLItem.ItemUpdate";

// Offline table numbers: sub-message types, and the sub-message lists and
// look-ups of a set.
inline constexpr int32_t kSubMesTypeTable = 11;
inline constexpr int32_t kSubMesListTable = 13;

// The reader: the local component (created by its ProgID) when local, else
// the online one (CreateComponent with the context xa).
ObjectPtr SubMesReader(const ObjectPtr& xa, bool local);
// QXSGLItem.ItemUpdate, created with the context xa.
ObjectPtr SubMesUpdate(const ObjectPtr& xa);

}  // namespace qxcgl::settlement

#endif  // QXCGL_SETTLEMENT_SUB_MES_SOURCE_H_
