/*
 * Sets up the voucher benchmarks' ledger once, and gives them a raw SQLite connection beside the
 * components. VoucherLedger creates a sample ledger, initializes the library, and logs in as
 * bench. It then reads four base-currency detail accounts through a RawLedger. RawLedger caches
 * prepared statements by their SQL text and finalizes them before closing its connection.
 */
#include "voucher_bench_ledger.h"


#include <stdexcept>

#include "qxcgl/ledger.h"
#include "qxcgl/qxcgl.h"

namespace qxcgl::bench {

VoucherLedger::VoucherLedger() : dir_("qxcgl-vbench"), path_(dir_.File("bench.db")) {
  CreateLedger(path_, "", /*sample=*/true, 2026, "Bench", "bench");
  Initialize();
  LoginToLedger(path_, "bench");

  // raw is local, so its connection and cached statement close when the constructor returns.
  RawLedger raw(path_);
  // Detail accounts in the base currency, which lines without a currency
  // are in.
  sqlite3_stmt* stmt = raw.Statement(
      "SELECT a.FAccountID FROM t_Account a JOIN t_Currency c ON c.FCurrencyID = a.FCurrencyID "
      "WHERE a.FDetail = 1 AND c.FIsBase = 1 ORDER BY a.FAccountID LIMIT 4");
  while (sqlite3_step(stmt) == SQLITE_ROW) accounts_.push_back(sqlite3_column_int(stmt, 0));
  // Once Get returns, callers can rely on exactly four account ids, in ascending order.
  if (accounts_.size() != 4) throw std::runtime_error("the sample chart has fewer than four detail accounts");
}

const VoucherLedger& VoucherLedger::Get() {
  static const VoucherLedger ledger;
  return ledger;
}

RawLedger::RawLedger(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a connection handle even on failure; closing it releases that
    // handle.
    sqlite3_close(db_);
    throw std::runtime_error("cannot open the bench ledger " + path);
  }
  // Waits up to 5 s for a lock held by another connection instead of failing with SQLITE_BUSY at
  // once.
  sqlite3_busy_timeout(db_, 5000);
  Exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL");
}

RawLedger::~RawLedger() {
  // Every cached statement is finalized first, since sqlite3_close refuses to close a connection
  // with unfinalized statements.
  for (const auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

sqlite3_stmt* RawLedger::Statement(const std::string& sql) {
  const auto found = statements_.find(sql);
  if (found != statements_.end()) {
    // Reset rewinds the statement from its last use, and clearing bindings keeps a value bound
    // then from carrying over.
    sqlite3_reset(found->second);
    sqlite3_clear_bindings(found->second);
    return found->second;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db_));
  }
  // The cache is keyed by the exact SQL text, so the same query with different whitespace prepares
  // a second statement.
  statements_.emplace(sql, stmt);
  return stmt;
}

void RawLedger::Exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // sqlite3_exec may leave message null.
    const std::string text = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error("raw SQL failed: " + text);
  }
}

void RawLedger::Run(sqlite3_stmt* stmt) {
  // Only SQLITE_DONE passes, so a statement that yields a row is treated as a failure too.
  if (sqlite3_step(stmt) != SQLITE_DONE) {
    throw std::runtime_error(std::string("raw SQL failed: ") + sqlite3_errmsg(sqlite3_db_handle(stmt)));
  }
}

}  // namespace qxcgl::bench
