// The SQLite implementation of the store interface.
#ifndef QXCGL_STORE_SQLITE_CONNECTION_H_
#define QXCGL_STORE_SQLITE_CONNECTION_H_

#include <memory>
#include <string>

#include "store/connection.h"

namespace qxcgl::store {

// How long a statement waits for another connection's write lock before it
// fails with kStoreBusy.
constexpr int kBusyTimeoutMs = 5000;

// Opens the SQLite database file at path, which must exist (an empty file
// is an empty database). The connection waits up to kBusyTimeoutMs for
// locks, enforces foreign keys and syncs every commit to disk. Opening does
// not write to the file, so a file that turns out not to be a ledger is left
// as it was. path is always taken as a file name, never as a URI.
//
// When the file or its directory cannot be written, the connection is
// read-only (Connection::ReadOnly) and every write raises kStoreFailure "the
// ledger is read-only: <path>". A database in WAL mode needs its -wal and
// -shm files beside it even to be read; in a directory that cannot be
// written and without a -wal file (no writer has a log open, and none can
// make one there), the file is opened as immutable: read without locks, as
// SQLite reads databases on read-only media.
std::unique_ptr<Connection> OpenSqliteFile(const std::string& path);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_SQLITE_CONNECTION_H_
