// How a Variant index is read by the property bag and the change flag: a
// number picks a position, anything else names a key.
#ifndef QXCGL_SRC_CORE_INDEX_KIND_H_
#define QXCGL_SRC_CORE_INDEX_KIND_H_

#include "qxcgl/variant.h"

namespace qxcgl {

// Byte, Integer, Long, Single, Double or Decimal. Currency and Boolean are
// not positions.
inline bool IsPositionIndex(const Variant& index) { return index.IsNumeric() && index.type() != VT::Currency; }

}  // namespace qxcgl

#endif  // QXCGL_SRC_CORE_INDEX_KIND_H_
