// Writes that collide with a concurrent writer on a server ledger run
// again, a bounded number of times.
#ifndef QXCGL_STORE_WRITE_RETRY_H_
#define QXCGL_STORE_WRITE_RETRY_H_

#include <functional>

#include "store/connection.h"

namespace qxcgl::store {

// Attempts in all that RetryWhenBusy makes.
inline constexpr int kWriteAttempts = 4;

// Runs `write`, which opens and commits a transaction of its own on
// connection. When a server ledger reports that it collided with a
// concurrent writer (a deadlock or a serialization failure: kStoreBusy),
// the transaction is gone whole, and `write` runs again after a short,
// growing pause, up to kWriteAttempts times; the last collision is raised.
// Anything else is raised at once. A write inside an outer transaction (a
// batch) runs once: the collision ends the outer transaction too, and its
// owner decides. A ledger file waits for its other writers instead.
void RetryWhenBusy(Connection& connection, const std::function<void()>& write);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_WRITE_RETRY_H_
