// The late-bound members of the public walker classes of the reference data.
#ifndef QXCGL_SRC_REFDATA_WALKER_MEMBERS_H_
#define QXCGL_SRC_REFDATA_WALKER_MEMBERS_H_

#include "qxcgl/object.h"

namespace qxcgl {

// Next(NextElement, MoreElements), Skip(MoreElements) and Reset of
// IWalkVariant, in slot order, both outputs by reference.
// REQUIRES: the class implements IWalkVariant.
void AddWalkerMembers(TypeBuilder& b);

}  // namespace qxcgl

#endif  // QXCGL_SRC_REFDATA_WALKER_MEMBERS_H_
