#include "store/ledger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/sqlite_connection.h"

namespace qxcgl::store {

namespace {

// The settings table doubles as the marker: a ledger has it, with this
// value under "format".
constexpr std::string_view kSettingsSchema =
    "CREATE TABLE qxcgl_ledger (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";
constexpr std::string_view kFormatSetting = "format";
constexpr std::string_view kFormat = "QXCGL ledger";

bool HasSettingsTable(Connection& connection) {
  std::unique_ptr<Statement> stmt = connection.Prepare(
      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'qxcgl_ledger'");
  return stmt->Step() && stmt->Column(0) == Variant(1);
}

// True when the database carries the ledger marker. Any failure to read it
// means the file is no ledger, except a lock held by another writer.
bool CarriesMarker(Connection& connection) {
  try {
    return HasSettingsTable(connection) &&
           ReadLedgerSetting(connection, kFormatSetting) == std::string(kFormat);
  } catch (const AutomationError& e) {
    if (e.number() == kStoreBusy) throw;
    return false;
  }
}

// A connection to path when it is a ledger; null when it is not.
std::unique_ptr<Connection> OpenIfLedger(const std::string& path) {
  std::unique_ptr<Connection> connection;
  try {
    connection = OpenSqliteFile(path);
  } catch (const AutomationError& e) {
    if (e.number() == kStoreDamaged) return nullptr;
    throw;
  }
  return CarriesMarker(*connection) ? std::move(connection) : nullptr;
}

void RemoveLedgerFiles(const std::string& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(path + suffix, ignored);
  }
}

// Creates an empty file at path, failing when anything is there already.
void CreateEmptyFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
  if (fd < 0) {
    if (errno == EEXIST) Raise(err::kInvalidCall, "a file exists already: " + path);
    Raise(kStoreFailure,
          "cannot create the ledger file: " + path + " (" + std::strerror(errno) + ")");
  }
  ::close(fd);
}

}  // namespace

void ApplyMigrations(Connection& connection, std::span<const Migration> migrations) {
  int latest = 0;
  for (const Migration& migration : migrations) {
    if (migration.version <= latest) {
      Raise(err::kInvalidCall, "migrations must have increasing versions above 0");
    }
    latest = migration.version;
  }
  if (connection.SchemaVersion() == latest) return;

  Transaction transaction(connection);
  // Read again under the write lock: another process may have migrated.
  const int current = connection.SchemaVersion();
  if (current > latest) {
    Raise(kStoreFailure, "the ledger has schema version " + std::to_string(current) +
                             ", newer than this program knows (" + std::to_string(latest) +
                             "): " + connection.name());
  }
  for (const Migration& migration : migrations) {
    if (migration.version <= current) continue;
    connection.Exec(migration.sql);
    connection.SetSchemaVersion(migration.version);
  }
  transaction.Commit();
}

std::unique_ptr<Connection> CreateLedger(const std::string& path, std::string_view catalog,
                                         std::span<const Migration> migrations) {
  CreateEmptyFile(path);
  try {
    std::unique_ptr<Connection> connection = OpenSqliteFile(path);
    connection->Exec("PRAGMA journal_mode = WAL");
    Transaction transaction(*connection);
    connection->Exec(kSettingsSchema);
    WriteLedgerSetting(*connection, kFormatSetting, kFormat);
    WriteLedgerSetting(*connection, kCatalogSetting, catalog);
    ApplyMigrations(*connection, migrations);
    transaction.Commit();
    return connection;
  } catch (...) {
    RemoveLedgerFiles(path);
    throw;
  }
}

std::unique_ptr<Connection> OpenLedger(const std::string& path,
                                       std::span<const Migration> migrations) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) Raise(err::kInvalidCall, "no ledger file: " + path);
  if (!std::filesystem::is_regular_file(status)) Raise(err::kInvalidCall, "not a ledger: " + path);

  std::unique_ptr<Connection> connection = OpenIfLedger(path);
  if (connection == nullptr) Raise(err::kInvalidCall, "not a ledger: " + path);
  connection->Exec("PRAGMA journal_mode = WAL");
  ApplyMigrations(*connection, migrations);
  return connection;
}

bool IsLedger(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && OpenIfLedger(path) != nullptr;
}

std::optional<std::string> ReadLedgerSetting(Connection& connection, std::string_view name) {
  std::unique_ptr<Statement> stmt =
      connection.Prepare("SELECT value FROM qxcgl_ledger WHERE name = ?");
  stmt->Bind(1, Variant(name));
  if (!stmt->Step()) return std::nullopt;
  const Variant value = stmt->Column(0);
  return value.IsString() ? value.AsString() : std::string();
}

void WriteLedgerSetting(Connection& connection, std::string_view name, std::string_view value) {
  std::unique_ptr<Statement> stmt = connection.Prepare(
      "INSERT INTO qxcgl_ledger (name, value) VALUES (?, ?) "
      "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
  stmt->Bind(1, Variant(name));
  stmt->Bind(2, Variant(value));
  stmt->Step();
}

}  // namespace qxcgl::store
