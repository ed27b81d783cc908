// Turning SQLite result codes into AutomationErrors with descriptions a user
// can act on.
#ifndef QXCGL_STORE_SQLITE_ERROR_H_
#define QXCGL_STORE_SQLITE_ERROR_H_

#include <sqlite3.h>

#include <string>

namespace qxcgl::store {

// Raises the error for result code rc of db. name is the database's name
// for messages. A broken integrity rule raises kDuplicateValue,
// kBrokenReference, kMissingValue or kRuleBroken with a description of what
// was wrong in the ledger's own terms (table and column names).
[[noreturn]] void RaiseSqliteError(sqlite3* db, int rc, const std::string& name);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_SQLITE_ERROR_H_
