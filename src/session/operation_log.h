// Start and end entries in the suite's operation log (JQLogMsg.Log). Logging
// never disturbs the operation: a missing or disabled logger makes the calls
// do nothing, and neither call ever raises.
//
// Process-wide: the logger, whose creation is tried once per process
// (race-free); a failed creation is not tried again.
#ifndef QXCGL_SESSION_OPERATION_LOG_H_
#define QXCGL_SESSION_OPERATION_LOG_H_

#include <cstdint>
#include <string_view>

namespace qxcgl::session {

// The logger's LogStart(text by reference) when it exists and IsEnabled is
// True; 0 otherwise or on any error.
int32_t LogStart(std::string_view text);

// The logger's LogEnd(handle, flag), both by reference, when it exists and
// IsEnabled is True; errors ignored. A pending error of the caller is the
// same afterwards as before, so an error handler can end its operation.
void LogEnd(int32_t handle, int32_t flag);

}  // namespace qxcgl::session

#endif  // QXCGL_SESSION_OPERATION_LOG_H_
