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
#include <thread>
#include <utility>
#include <vector>

#include "store/connection.h"
#include "store/ledger.h"

namespace qxcgl::store {

class ConnectionPool;

// A borrowed connection, given back to the pool when the lease ends; or,
// inside a batch, the batch's connection, which stays with the batch.
// REQUIRES: no Statement or Transaction of the connection outlives the lease.
class Lease {
 public:
  Lease(Lease&& other) noexcept
      : pool_(other.pool_), key_(std::move(other.key_)), connection_(std::move(other.connection_)),
        in_use_(std::exchange(other.in_use_, nullptr)) {}
  Lease& operator=(Lease&& other) noexcept;
  ~Lease();

  Connection& operator*() const { return *in_use_; }
  Connection* operator->() const { return in_use_; }

 private:
  friend class ConnectionPool;
  friend class Batch;
  Lease(ConnectionPool* pool, std::string key, std::unique_ptr<Connection> connection)
      : pool_(pool), key_(std::move(key)), connection_(std::move(connection)),
        in_use_(connection_.get()) {}
  explicit Lease(Connection& batch) : in_use_(&batch) {}
  void GiveBack() noexcept;

  ConnectionPool* pool_ = nullptr;
  std::string key_;
  std::unique_ptr<Connection> connection_;  // null for a batch's connection
  Connection* in_use_ = nullptr;
};

// A batch of writes on one ledger: while it is open, every Acquire for its
// ledger on the thread that opened it lends the batch's connection, whose
// one write transaction holds everything written, so the batch is stored
// whole by Commit or not at all. Ending without Commit, an error, or the
// process dying (a signal, a crash) leaves the ledger as it was before.
// REQUIRES: at most one batch per ledger and thread at a time; ended on the
// thread that opened it.
class Batch {
 public:
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  ~Batch();

  // Stores everything written in the batch. REQUIRES: not yet committed.
  void Commit();

 private:
  friend class ConnectionPool;
  Batch(ConnectionPool& pool, Lease lease);

  ConnectionPool& pool_;
  Lease lease_;
  Transaction transaction_;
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

  // Opens a batch on the ledger that the connection text names. Raises as
  // Acquire does, and 5 when this thread has a batch open on it already.
  std::unique_ptr<Batch> OpenBatch(std::string_view connection_text,
                                   std::span<const Migration> migrations);

  // Keeps `connection`, opened on the ledger that the connection text
  // names with the same migrations as Acquire's, as an idle connection for
  // the next Acquire, so that a caller who opened the ledger to look at it
  // does not make the next call open it again.
  void Adopt(std::string_view connection_text, std::unique_ptr<Connection> connection);

  // Closes every idle connection; leases out stay valid.
  void CloseIdle();
  size_t IdleCount() const;

 private:
  friend class Lease;
  friend class Batch;
  void Return(const std::string& key, std::unique_ptr<Connection> connection) noexcept;
  void EndBatch(const std::string& key) noexcept;

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::unique_ptr<Connection>>> idle_;  // by data source
  // The open batches, by data source and the thread that opened them.
  std::map<std::pair<std::string, std::thread::id>, Connection*> batches_;
};

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_POOL_H_
