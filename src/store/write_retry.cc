#include "store/write_retry.h"

#include <chrono>
#include <random>
#include <thread>

#include "qxcgl/error.h"
#include "store/errors.h"

namespace qxcgl::store {

void RetryWhenBusy(Connection& connection, const std::function<void()>& write) {
  const bool retries = connection.dialect() == SqlDialect::kPostgres && !connection.InTransaction();
  for (int attempt = 1;; ++attempt) {
    try {
      write();
      return;
    } catch (const AutomationError& e) {
      if (!retries || e.info().number != kStoreBusy || attempt == kWriteAttempts) throw;
    }
    // The writers that collided pause for different times, so that they
    // do not meet again at once.
    thread_local std::minstd_rand jitter{std::random_device{}()};
    const int base = 5 << attempt;
    std::this_thread::sleep_for(std::chrono::milliseconds(base + static_cast<int>(jitter() % base)));
  }
}

}  // namespace qxcgl::store
