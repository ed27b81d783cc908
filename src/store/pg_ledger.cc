#include "store/pg_ledger.h"

#include <functional>
#include <optional>
#include <string>

#include "qxcgl/error.h"
#include "store/errors.h"

namespace qxcgl::store {

namespace {

// True when the schema that unqualified names resolve to holds a table
// (or view) named `table`.
bool HasTable(Connection& connection, std::string_view table) {
  std::unique_ptr<Statement> stmt = connection.Prepare(
      "SELECT count(*) FROM information_schema.tables "
      "WHERE table_schema = current_schema() AND table_name = ?");
  stmt->Bind(1, Variant(table));
  return stmt->Step() && stmt->Column(0) != Variant(0);
}

// The number of tables and views in that schema besides the settings
// table and the schema version's.
int32_t OtherTables(Connection& connection) {
  std::unique_ptr<Statement> stmt = connection.Prepare(
      "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
      "AND table_name NOT IN ('qxcgl_ledger', 'qxcgl_schema_version')");
  return stmt->Step() ? stmt->Column(0).AsLong() : 0;
}

bool CarriesMarker(Connection& connection) {
  return HasTable(connection, "qxcgl_ledger") &&
         ReadLedgerSetting(connection, kFormatSetting) == std::string(kLedgerFormat);
}

// The spelling of the schema's identifiers, for the columns that
// statements select through `*`.
void LearnSchema(Connection& connection, std::span<const Migration> migrations) {
  for (const Migration& migration : migrations) LearnSpellings(connection, migration.PostgresSql());
}

// A connection to the server's maintenance database in place of location's.
std::unique_ptr<Connection> OpenMaintenance(const PgLocation& location) {
  PgLocation maintenance = location;
  maintenance.database = "postgres";
  return OpenPgConnection(maintenance);
}

// Connects to the database at location. When the server has no database
// of that name, creates it through the maintenance database and sets
// created; when that cannot be done either, raises why the first
// connection failed.
std::unique_ptr<Connection> ConnectCreating(const PgLocation& location, bool& created) {
  try {
    return OpenPgConnection(location);
  } catch (const AutomationError& refused) {
    std::unique_ptr<Connection> admin;
    try {
      admin = OpenMaintenance(location);
    } catch (const AutomationError&) {
      throw refused;
    }
    std::unique_ptr<Statement> exists =
        admin->Prepare("SELECT count(*) FROM pg_database WHERE datname = ?");
    exists->Bind(1, Variant(location.database));
    if (!exists->Step() || exists->Column(0) != Variant(0)) throw refused;
    exists.reset();
    admin->Exec("CREATE DATABASE " + QuoteIdentifier(location.database));
    created = true;
  }
  return OpenPgConnection(location);
}

void DropDatabase(const PgLocation& location) noexcept {
  try {
    OpenMaintenance(location)->Exec("DROP DATABASE IF EXISTS " + QuoteIdentifier(location.database));
  } catch (const AutomationError&) {
    // The empty database stays behind; the error that ended the creation
    // is the one to report.
  }
}

}  // namespace

std::unique_ptr<Connection> CreatePgLedger(const PgLocation& location, std::string_view catalog,
                                           std::span<const Migration> migrations,
                                           const std::function<void(Connection&)>& fill) {
  bool created = false;
  std::unique_ptr<Connection> connection = ConnectCreating(location, created);
  try {
    Transaction transaction(*connection);
    if (HasTable(*connection, "qxcgl_ledger") || OtherTables(*connection) > 0) {
      Raise(err::kInvalidCall, "the database is not empty: " + connection->name());
    }
    connection->Exec(kSettingsSchema);
    WriteLedgerSetting(*connection, kFormatSetting, kLedgerFormat);
    WriteLedgerSetting(*connection, kCatalogSetting, catalog);
    ApplyMigrations(*connection, migrations);
    LearnSchema(*connection, migrations);
    if (fill) fill(*connection);
    transaction.Commit();
  } catch (...) {
    if (created) {
      connection.reset();
      DropDatabase(location);
    }
    throw;
  }
  return connection;
}

std::unique_ptr<Connection> OpenPgLedger(const PgLocation& location,
                                         std::span<const Migration> migrations) {
  std::unique_ptr<Connection> connection = OpenPgConnection(location);
  if (!CarriesMarker(*connection)) Raise(err::kInvalidCall, "not a ledger: " + connection->name());
  // As for a ledger file: tables without a version were made by an unknown
  // program or lost it, and migrating them would fail half-way.
  if (connection->SchemaVersion() == 0 && OtherTables(*connection) > 0) {
    Raise(kStoreDamaged, "the schema version of the ledger is lost: " + connection->name());
  }
  ApplyMigrations(*connection, migrations);
  LearnSchema(*connection, migrations);
  return connection;
}

}  // namespace qxcgl::store
