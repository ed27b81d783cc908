// Test-only: starts the process-wide state of the session services afresh,
// so that tests can run start-up, the offline switches, the loader and the
// operation log's one-time creation again.
// REQUIRES: no other thread uses the library meanwhile.
#ifndef QXCGL_SESSION_TESTING_H_
#define QXCGL_SESSION_TESTING_H_

namespace qxcgl::session {

// GlobalOffline and ForbiddenOffline False, start-up not yet run.
void ResetOfflineStateForTesting();
// No loader and no language component.
void ResetLocalizationForTesting();
// Creation of the log component not yet tried.
void ResetOperationLogForTesting();

inline void ResetProcessStateForTesting() {
  ResetOfflineStateForTesting();
  ResetLocalizationForTesting();
  ResetOperationLogForTesting();
}

}  // namespace qxcgl::session

#endif  // QXCGL_SESSION_TESTING_H_
