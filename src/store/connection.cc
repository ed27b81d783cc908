/*
 * Wraps a store connection with nesting transactions and gives a few helpers that depend on the
 * SQL dialect. depth_ counts the open levels. Only the outermost Begin, Commit or Rollback reaches
 * the real transaction, and inner levels become savepoints named after their depth. Transaction
 * holds one level and rolls it back on destruction unless Commit ran. HoldKey and LockingRows take
 * locks only on Postgres.
 */
#include "store/connection.h"

namespace qxcgl::store {

namespace {

// The savepoint name for a depth. Depth 1 gives qxcgl_sp1.
std::string SavepointName(int depth) { return "qxcgl_sp" + std::to_string(depth); }

}  // namespace

void Statement::BindAll(std::span<const Variant> values) {
  // Parameters are numbered from 1 in the order of values.
  int index = 1;
  for (const Variant& v : values) Bind(index++, v);
}

void Statement::AppendColumn(int index, RecordsetData& rows) const { rows.Append(Column(index)); }

void Connection::Begin(TransactionMode mode) {
  if (depth_ == 0) {
    BeginOuter(mode);
  } else {
    // Nested levels become savepoints. A second Begin at depth 1 creates qxcgl_sp1 and leaves
    // depth_ at 2.
    Exec("SAVEPOINT " + SavepointName(depth_));
  }
  ++depth_;
}

void Connection::Commit() {
  if (depth_ == 1) {
    CommitOuter();
  } else {
    // At depth 2 this releases qxcgl_sp1, the savepoint its matching Begin made at depth 1. depth_
    // drops only after the statement succeeds.
    Exec("RELEASE " + SavepointName(depth_ - 1));
  }
  --depth_;
}

void Connection::Rollback() noexcept {
  if (depth_ == 1) {
    RollbackOuter();
  } else {
    const std::string name = SavepointName(depth_ - 1);
    try {
      Exec("ROLLBACK TO " + name);
      Exec("RELEASE " + name);
    } catch (...) {
      // A savepoint that cannot be rolled back leaves the outer transaction
      // to fail or roll back as a whole; nothing more can be done here.
    }
  }
  // The depth drops even when the savepoint rollback failed, so the counts still match their Begin
  // calls.
  --depth_;
}

Transaction::Transaction(Connection& connection, TransactionMode mode) : connection_(connection) {
  connection_.Begin(mode);
}

Transaction::~Transaction() {
  // A Transaction that was never committed, including one left by an exception, is rolled back
  // here.
  if (open_) connection_.Rollback();
}

void Transaction::Commit() {
  connection_.Commit();
  // open_ is cleared only after the commit succeeds. If Commit throws, the destructor still rolls
  // the level back.
  open_ = false;
}

std::string QuoteIdentifier(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '"';
  for (char c : name) {
    // Each embedded double quote is doubled, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void HoldKey(Connection& connection, std::string_view key, KeyHold hold) {
  // Other dialects take no lock here, so the call does nothing for them.
  if (connection.dialect() != SqlDialect::kPostgres) return;
  // Takes a transaction-scoped advisory lock on a hash of key. Postgres holds it until the current
  // transaction ends, with shared or exclusive mode as requested.
  std::unique_ptr<Statement> lock =
      connection.Prepare(hold == KeyHold::kShared ? "SELECT pg_advisory_xact_lock_shared(hashtextextended(?, 0))"
                                                  : "SELECT pg_advisory_xact_lock(hashtextextended(?, 0))");
  lock->Bind(1, Variant(std::string(key)));
  lock->Step();
}

std::string LockingRows(const Connection& connection, std::string sql) {
  // The clause goes at the very end, so sql must be a SELECT that a locking clause can follow.
  // Other dialects get sql back unchanged.
  if (connection.dialect() == SqlDialect::kPostgres) sql += " FOR UPDATE";
  return sql;
}

}  // namespace qxcgl::store
