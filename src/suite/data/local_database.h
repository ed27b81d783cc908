// The local offline database: a ledger-shaped SQLite file on this machine
// that holds copies of the offline-capable tables of one account set, and
// the list of tables and items that QXCLocalDataBase.QXCOffline answers
// locally. The file has the ledger's schema (so the local components run the
// same queries as the server ones) plus the table of offline marks.
//
// Every call opens the file for its own use: the file is small, and a file
// that was replaced or damaged since the last call is seen at once.
#ifndef QXCGL_SUITE_DATA_LOCAL_DATABASE_H_
#define QXCGL_SUITE_DATA_LOCAL_DATABASE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/connection.h"
#include "suite/offline_marks.h"

namespace qxcgl::data {

// The file: the setting QXCGL_LOCALDB, else local.db in the state directory
// (beside the registry); "" when neither is known.
std::string LocalDatabasePath();

// The local database, or nullptr when the file does not exist. Raises 5 for a
// file that is not a local database (damaged, foreign, a server ledger).
std::unique_ptr<store::Connection> OpenLocalDatabase();

// The local database, created with its directory first when missing. Two
// processes creating it at once get the same file. A file in its place that
// is no database at all, or a damaged one, is set aside (renamed with the
// suffix ".damaged-<time>") and a new database made: the local database
// holds only copies. Raises 5 when no path is known, the file cannot be
// created, or the file is a server ledger (which is never touched).
std::unique_ptr<store::Connection> OpenOrCreateLocalDatabase();

// True when connection is a local offline database (not a server ledger).
bool IsLocalDatabase(store::Connection& connection);

// The local copy that a local component reads for a call with props. Raises
// 5 when there is no copy, or when it was made from another ledger than the
// one the props string names (ledgers are told apart by their ledger id,
// not by name).
std::unique_ptr<store::Connection> OpenLocalCopy(std::string_view props);

// Records in the local database which ledger its copy holds and how far
// that ledger's writes had come (its last row version) when copied.
// REQUIRES: inside the transaction that fills the copy.
void RecordCopySource(store::Connection& local, std::string_view ledger_id,
                      std::string_view catalog, int32_t row_version);

// True when the ledger that props names has been written since the local
// copy was made from it: the copy may lack records the ledger has.
bool LocalCopyIsBehind(std::string_view props, store::Connection& local);

// Removes a database file with its write-ahead log and journal files;
// ignores any of them that is missing.
void RemoveDatabaseFiles(const std::string& path);

enum class MarkKind : uint8_t { kTable, kItem };

// The marks as stored; empty when there is no local database.
suite::OfflineMarks ReadMarks();
// Adds (on) or removes one mark, creating the local database when needed.
void SetMark(MarkKind kind, int32_t number, bool on);
// The same inside the caller's transaction on the local database.
void SetMark(store::Connection& local, MarkKind kind, int32_t number, bool on);

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_LOCAL_DATABASE_H_
