#include "store/pool.h"

#include <filesystem>
#include <utility>

#include "qxcgl/error.h"
#include "store/connection_text.h"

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
  std::string key = CanonicalPath(LocateStore(connection_text).data_source);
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
  std::unique_ptr<Connection> connection = OpenLedger(key, migrations);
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
