// Holder of one module's process-wide state: made once, shared by every object
// of the process, and started afresh only by the test-only resets of
// session/testing.h.
#ifndef QXCGL_SESSION_PROCESS_STATE_H_
#define QXCGL_SESSION_PROCESS_STATE_H_

#include <memory>

namespace qxcgl::session {

template <class T>
class ProcessState {
 public:
  T& get() { return *state_; }
  // REQUIRES: no other thread uses the state meanwhile.
  void Reset() { state_ = std::make_unique<T>(); }

 private:
  std::unique_ptr<T> state_ = std::make_unique<T>();
};

}  // namespace qxcgl::session

#endif  // QXCGL_SESSION_PROCESS_STATE_H_
