// The word that tells callers which source answered a read, localized.
#ifndef QXCGL_CORE_QUERY_STATUS_H_
#define QXCGL_CORE_QUERY_STATUS_H_

#include <string>

#include "session/localization.h"

namespace qxcgl {

inline std::string QueryStatusWord(bool offline) { return session::Localize(offline ? "离线" : "在线"); }

}  // namespace qxcgl

#endif  // QXCGL_CORE_QUERY_STATUS_H_
