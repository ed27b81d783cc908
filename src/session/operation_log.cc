#include "session/operation_log.h"

#include <atomic>
#include <mutex>

#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/error.h"
#include "session/process_state.h"
#include "session/testing.h"

namespace qxcgl::session {
namespace {

struct LogState {
  std::once_flag creation;
  // Set after the creation was tried; the logger is read only after it.
  std::atomic<bool> tried{false};
  ObjectPtr logger;
};

ProcessState<LogState>& Holder() {
  static ProcessState<LogState> state;
  return state;
}

// The logger when it exists and is enabled; Nothing otherwise.
Variant EnabledLogger() {
  LogState& state = Holder().get();
  if (!state.tried.load(std::memory_order_acquire) || !state.logger) return Variant::Nothing();
  const Variant logger = state.logger;
  return CBool(GetProp(logger, "IsEnabled")) ? logger : Variant::Nothing();
}

}  // namespace

int32_t LogStart(std::string_view text) {
  LogState& state = Holder().get();
  std::call_once(state.creation, [&state] {
    try {
      state.logger = CreateObject("JQLogMsg.Log");
    } catch (...) {
      state.logger = nullptr;
    }
    state.tried.store(true, std::memory_order_release);
  });
  try {
    const Variant logger = EnabledLogger();
    if (logger.IsNothing()) return 0;
    Variant arg = std::string(text);
    return CLng(Call(logger, "LogStart", {ByRef(arg)}));
  } catch (...) {
    return 0;
  }
}

void LogEnd(int32_t handle, int32_t flag) {
  const PendingErrorGuard keep_callers_error;
  try {
    const Variant logger = EnabledLogger();
    if (logger.IsNothing()) return;
    Variant handle_arg = handle;
    Variant flag_arg = flag;
    Call(logger, "LogEnd", {ByRef(handle_arg), ByRef(flag_arg)});
  } catch (...) {
    // The operation being ended is not disturbed by its log entry.
  }
}

void ResetOperationLogForTesting() { Holder().Reset(); }

}  // namespace qxcgl::session
