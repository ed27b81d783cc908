// Ledgers in a PostgreSQL database: creating and opening them. A ledger
// there is what a ledger file is: the settings table qxcgl_ledger, whose
// "format" setting marks the database as a ledger, and the tables of the
// migrations' PostgreSQL forms, applied in one transaction. One database
// holds one ledger, in the schema the connection's search path names
// first (normally public).
#ifndef QXCGL_STORE_PG_LEDGER_H_
#define QXCGL_STORE_PG_LEDGER_H_

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "store/connection.h"
#include "store/ledger.h"
#include "store/pg_connection.h"

namespace qxcgl::store {

// Makes the empty database at location a ledger for the account set
// `catalog`, applies the migrations and runs fill (the ledger's first
// records), all in one transaction. A database the server does not have
// is created first when the user may create databases (and dropped again
// when making the ledger fails). Raises 5 "the database is not empty:
// NAME" when it holds tables already, and as OpenPgConnection does when it
// cannot connect. On any failure the database is left as it was.
std::unique_ptr<Connection> CreatePgLedger(const PgLocation& location, std::string_view catalog,
                                           std::span<const Migration> migrations,
                                           const std::function<void(Connection&)>& fill = {});

// Opens the ledger in the database at location and brings its schema up
// to date. Raises as OpenPgConnection does when it cannot connect (a wrong
// password among them); 5 "not a ledger: USER@HOST:PORT/DB" for a database
// without the ledger marker; kStoreDamaged "the schema version of the
// ledger is lost: ..." for a marked one that holds tables but no schema
// version; and as ApplyMigrations does (a ledger of a newer schema
// version raises kStoreFailure).
std::unique_ptr<Connection> OpenPgLedger(const PgLocation& location,
                                         std::span<const Migration> migrations);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_PG_LEDGER_H_
