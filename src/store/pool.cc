#include "store/pool.h"

#include <filesystem>
#include <utility>

#include "qxcgl/error.h"
#include "store/connection_text.h"
#include "store/open_store.h"
#include "store/pg_ledger.h"

namespace qxcgl::store {

namespace {

// One spelling per file, so that "a/../ledger.db" and "ledger.db" share
// connections; absolute, so that SQLite never reads it as a URI.
std::string CanonicalPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  if (ec) canonical = std::filesystem::absolute(path, ec).lexically_normal();
  return ec ? path : canonical.string();
}

bool NoCaseEquals(std::string_view a, std::string_view b) {
  return !NoCaseLess()(a, b) && !NoCaseLess()(b, a);
}

// The prefix of the pool keys of ledgers on a PostgreSQL server; no file
// path starts with it once made absolute.
constexpr std::string_view kPgKeyPrefix = "postgresql:";

// The ledger a connection text names: the SQLite file's canonical path or,
// for PostgreSQL, "postgresql:USER@HOST:PORT/DB" followed by the password
// given, if any, so that a connection opened with one password is never
// lent to a caller who gave another. Keys stay inside the pool: no message
// quotes one. Also the location to open the ledger with.
std::pair<std::string, StoreLocation> PoolKey(std::string_view connection_text) {
  const ConnectionItems items = ParseConnectionText(connection_text);
  if (const auto provider = items.find("Provider");
      provider != items.end() && NoCaseEquals(provider->second, "PostgreSQL")) {
    StoreLocation location = LocateAnyStore(connection_text);
    std::string key = std::string(kPgKeyPrefix) + PgLedgerName(PgLocationOf(location));
    if (location.password) key.append(1, '\0').append(*location.password);
    return {std::move(key), std::move(location)};
  }
  // A ledger file, located (and refused) as it always was.
  StoreLocation location = LocateStore(connection_text);
  std::string key = CanonicalPath(location.data_source);
  return {std::move(key), std::move(location)};
}

}  // namespace

Lease& Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    GiveBack();
    pool_ = other.pool_;
    key_ = std::move(other.key_);
    connection_ = std::move(other.connection_);
    in_use_ = std::exchange(other.in_use_, nullptr);
  }
  return *this;
}

Lease::~Lease() { GiveBack(); }

void Lease::GiveBack() noexcept {
  if (connection_ != nullptr) pool_->Return(key_, std::move(connection_));
  in_use_ = nullptr;
}

Batch::Batch(ConnectionPool& pool, Lease lease)
    : pool_(pool), lease_(std::move(lease)), transaction_(*lease_) {}

Batch::~Batch() {
  pool_.EndBatch(lease_.key_);
}

void Batch::Commit() { transaction_.Commit(); }

ConnectionPool& ConnectionPool::Instance() {
  static ConnectionPool pool;
  return pool;
}

Lease ConnectionPool::Acquire(std::string_view connection_text,
                              std::span<const Migration> migrations) {
  auto [key, location] = PoolKey(connection_text);
  {
    std::lock_guard lock(mutex_);
    if (auto batch = batches_.find({key, std::this_thread::get_id()}); batch != batches_.end()) {
      return Lease(*batch->second);
    }
    if (auto it = idle_.find(key); it != idle_.end() && !it->second.empty()) {
      std::unique_ptr<Connection> connection = std::move(it->second.back());
      it->second.pop_back();
      return Lease(this, std::move(key), std::move(connection));
    }
  }
  // Opening may wait for another process's lock: not under the mutex.
  std::unique_ptr<Connection> connection =
      location.provider == StoreProvider::kPostgreSql
          ? OpenPgLedger(PgLocationOf(location), migrations)
          : OpenLedger(key, migrations);
  return Lease(this, std::move(key), std::move(connection));
}

std::unique_ptr<Batch> ConnectionPool::OpenBatch(std::string_view connection_text,
                                                  std::span<const Migration> migrations) {
  Lease lease = Acquire(connection_text, migrations);
  if (lease.connection_ == nullptr) {
    Raise(err::kInvalidCall, "a batch of writes is open on this ledger already");
  }
  std::unique_ptr<Batch> batch(new Batch(*this, std::move(lease)));
  std::lock_guard lock(mutex_);
  batches_.emplace(std::pair(batch->lease_.key_, std::this_thread::get_id()), &*batch->lease_);
  return batch;
}

void ConnectionPool::EndBatch(const std::string& key) noexcept {
  std::lock_guard lock(mutex_);
  batches_.erase({key, std::this_thread::get_id()});
}

void ConnectionPool::Return(const std::string& key,
                            std::unique_ptr<Connection> connection) noexcept {
  std::lock_guard lock(mutex_);
  std::vector<std::unique_ptr<Connection>>& idle = idle_[key];
  if (idle.size() < kMaxIdlePerSource) idle.push_back(std::move(connection));
}

void ConnectionPool::Adopt(std::string_view connection_text, std::unique_ptr<Connection> connection) {
  Return(PoolKey(connection_text).first, std::move(connection));
}

void ConnectionPool::CloseIdle() {
  std::map<std::string, std::vector<std::unique_ptr<Connection>>> closing;
  {
    std::lock_guard lock(mutex_);
    closing.swap(idle_);
  }
}

size_t ConnectionPool::IdleCount() const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (const auto& [key, connections] : idle_) count += connections.size();
  return count;
}

}  // namespace qxcgl::store
