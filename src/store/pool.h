// The process-wide cache of open ledger connections, keyed by data source.
// A call borrows a connection for its duration (a Lease) and gives it back
// at the end, so each connection serves one call, and so one thread, at a
// time, and concurrent calls on one ledger get connections of their own.
#ifndef QXCGL_STORE_POOL_H_
#define QXCGL_STORE_POOL_H_

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/connection.h"
#include "store/ledger.h"

namespace qxcgl::store {

class ConnectionPool;

// A borrowed connection, given back to the pool when the lease ends.
// REQUIRES: no Statement or Transaction of the connection outlives the lease.
class Lease {
 public:
  Lease(Lease&& other) noexcept = default;
  Lease& operator=(Lease&& other) noexcept;
  ~Lease();

  Connection& operator*() const { return *connection_; }
  Connection* operator->() const { return connection_.get(); }

 private:
  friend class ConnectionPool;
  Lease(ConnectionPool* pool, std::string key, std::unique_ptr<Connection> connection)
      : pool_(pool), key_(std::move(key)), connection_(std::move(connection)) {}
  void GiveBack() noexcept;

  ConnectionPool* pool_ = nullptr;
  std::string key_;
  std::unique_ptr<Connection> connection_;
};

class ConnectionPool {
 public:
  // Idle connections kept per data source; more are closed when given back.
  static constexpr size_t kMaxIdlePerSource = 4;

  ConnectionPool() = default;
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // The pool the data components share.
  static ConnectionPool& Instance();

  // A connection to the ledger that the connection text names, opened with
  // OpenLedger(migrations) unless an idle one is at hand. Raises as
  // LocateStore and OpenLedger do; messages never quote the text.
  Lease Acquire(std::string_view connection_text, std::span<const Migration> migrations);

  // Closes every idle connection; leases out stay valid.
  void CloseIdle();
  size_t IdleCount() const;

 private:
  friend class Lease;
  void Return(const std::string& key, std::unique_ptr<Connection> connection) noexcept;

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::unique_ptr<Connection>>> idle_;  // by data source
};

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_POOL_H_
