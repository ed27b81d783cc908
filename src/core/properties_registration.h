// Lists Properties and Property in the type library under their ProgIDs.
// Neither can be created by callers: CreateObject of either raises 429.
#ifndef QXCGL_SRC_CORE_PROPERTIES_REGISTRATION_H_
#define QXCGL_SRC_CORE_PROPERTIES_REGISTRATION_H_

namespace qxcgl {

void RegisterPropertyClasses();

}  // namespace qxcgl

#endif  // QXCGL_SRC_CORE_PROPERTIES_REGISTRATION_H_
