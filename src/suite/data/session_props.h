// The session of the calling process, as the suite's own operations read it.
#ifndef QXCGL_SUITE_DATA_SESSION_PROPS_H_
#define QXCGL_SUITE_DATA_SESSION_PROPS_H_

#include <string>

namespace qxcgl::data {

// The props string that the login published for this process. Raises as
// the session-property store does when none was published.
std::string SessionProps();

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_SESSION_PROPS_H_
