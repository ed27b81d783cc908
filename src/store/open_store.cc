/*
 * Chooses the engine by the location's provider: a PostgreSQL location opens with its server
 * fields, and any other provider opens data_source as an SQLite file.
 */
#include "store/open_store.h"

#include "store/sqlite_connection.h"

namespace qxcgl::store {

PgLocation PgLocationOf(const StoreLocation& location) {
  return {location.host, location.port, location.catalog, location.user, location.password};
}

std::unique_ptr<Connection> OpenStore(const StoreLocation& location) {
  if (location.provider == StoreProvider::kPostgreSql) {
    return OpenPgConnection(PgLocationOf(location));
  }
  return OpenSqliteFile(location.data_source);
}

}  // namespace qxcgl::store
