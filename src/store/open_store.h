// Opening a connection to the store that a connection text locates, on the
// engine its provider names.
#ifndef QXCGL_STORE_OPEN_STORE_H_
#define QXCGL_STORE_OPEN_STORE_H_

#include <memory>

#include "store/connection.h"
#include "store/connection_text.h"
#include "store/pg_connection.h"

namespace qxcgl::store {

// The server part of a PostgreSQL location.
// REQUIRES: location.provider is kPostgreSql.
PgLocation PgLocationOf(const StoreLocation& location);

// A connection to the ledger at location: the SQLite file (OpenSqliteFile)
// or the PostgreSQL database (OpenPgConnection). Neither creates a ledger
// nor applies migrations.
std::unique_ptr<Connection> OpenStore(const StoreLocation& location);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_OPEN_STORE_H_
