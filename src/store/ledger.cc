#include "store/ledger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/sqlite_connection.h"

namespace qxcgl::store {

namespace {

bool HasSettingsTable(Connection& connection) {
  std::unique_ptr<Statement> stmt = connection.Prepare(
      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'qxcgl_ledger'");
  return stmt->Step() && stmt->Column(0) == Variant(1);
}

// True when the database carries the ledger marker. Raises kStoreDamaged
// when the database cannot be read.
bool CarriesMarker(Connection& connection) {
  return HasSettingsTable(connection) &&
         ReadLedgerSetting(connection, kFormatSetting) == std::string(kLedgerFormat);
}

// True when the database holds tables besides the settings table.
bool HoldsTables(Connection& connection) {
  std::unique_ptr<Statement> stmt = connection.Prepare(
      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'qxcgl_ledger' "
      "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
  return stmt->Step() && stmt->Column(0) != Variant(0);
}

// What the first bytes of a file say about it.
enum class Header {
  kOther,   // not the header of an SQLite database
  kIntact,  // an SQLite database header, and the file is as long as it says
  kCut,     // an SQLite database header, and the file is shorter than it says
};

uint32_t BigEndian(const unsigned char* bytes, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value << 8 | bytes[i];
  return value;
}

// Reads the 100-byte database header of SQLite's file format: the magic
// text, the page size (offset 16), the change counter (24), the page count
// (28) and the change counter the page count is valid for (92).
Header ReadHeader(const std::string& path) {
  static constexpr std::string_view kMagic("SQLite format 3\0", 16);
  unsigned char header[100] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(header), sizeof header);
  const auto read = static_cast<size_t>(in.gcount());
  if (read < kMagic.size() ||
      std::string_view(reinterpret_cast<const char*>(header), kMagic.size()) != kMagic) {
    return Header::kOther;
  }
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (read < sizeof header || ec) return Header::kCut;
  uint64_t page_size = BigEndian(header + 16, 2);
  if (page_size == 1) page_size = 65536;
  const uint64_t pages = BigEndian(header + 28, 4);
  const bool pages_valid = BigEndian(header + 24, 4) == BigEndian(header + 92, 4);
  if (size < page_size || (pages_valid && size < pages * page_size)) return Header::kCut;
  return Header::kIntact;
}

[[noreturn]] void RaiseDamaged(const std::string& path) {
  Raise(kStoreDamaged, "the ledger is damaged: " + path);
}

// A connection to path when it is a ledger; null when it is no SQLite
// database or another one. Raises kStoreDamaged for an SQLite database that
// cannot be read or is cut short: a damaged ledger, as far as anyone can
// tell.
std::unique_ptr<Connection> OpenIfLedger(const std::string& path) {
  bool unreadable = false;
  try {
    std::unique_ptr<Connection> connection = OpenSqliteFile(path);
    if (CarriesMarker(*connection)) return connection;
  } catch (const AutomationError& e) {
    if (e.number() != kStoreDamaged) throw;
    unreadable = true;
  }
  switch (ReadHeader(path)) {
    case Header::kOther:
      return nullptr;
    case Header::kCut:
      RaiseDamaged(path);
    case Header::kIntact:
      break;
  }
  if (unreadable) RaiseDamaged(path);
  return nullptr;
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
  const SqlDialect dialect = connection.dialect();
  int latest = 0;
  for (const Migration& migration : migrations) {
    if (migration.version <= latest) {
      Raise(err::kInvalidCall, "migrations must have increasing versions above 0");
    }
    latest = migration.version;
  }
  const auto refuse_newer = [&](int current) {
    if (current <= latest) return;
    Raise(kStoreFailure, "the ledger has schema version " + std::to_string(current) +
                             ", newer than this program knows (" + std::to_string(latest) +
                             "): " + connection.name());
  };
  const int found = connection.SchemaVersion();
  if (found == latest) return;
  if (connection.ReadOnly()) {
    refuse_newer(found);
    Raise(kStoreFailure, "the ledger has schema version " + std::to_string(found) +
                             ", older than this program's (" + std::to_string(latest) +
                             "), and is read-only: it must be upgraded by someone who can "
                             "write it: " + connection.name());
  }

  Transaction transaction(connection);
  // PostgreSQL's write transactions take no lock of their own: the lock on
  // the settings table lets one opener migrate while the others wait.
  if (dialect == SqlDialect::kPostgres) {
    connection.Exec("LOCK TABLE qxcgl_ledger IN SHARE ROW EXCLUSIVE MODE");
  }
  // Read again under the write lock: another process may have migrated.
  const int current = connection.SchemaVersion();
  refuse_newer(current);
  for (const Migration& migration : migrations) {
    if (migration.version <= current) continue;
    if (dialect == SqlDialect::kPostgres) {
      if (migration.PostgresSql().empty()) {
        Raise(kStoreFailure, "schema version " + std::to_string(migration.version) +
                                 " has no form for a PostgreSQL ledger: " + connection.name());
      }
      connection.Exec(migration.PostgresSql());
    } else {
      connection.Exec(migration.sql);
    }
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
    WriteLedgerSetting(*connection, kFormatSetting, kLedgerFormat);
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
  // Every ledger records its version; tables without one were made by an
  // unknown program or lost it, and migrating them would fail half-way.
  if (connection->SchemaVersion() == 0 && HoldsTables(*connection)) {
    Raise(kStoreDamaged, "the schema version of the ledger is lost: " + path);
  }
  if (!connection->ReadOnly()) connection->Exec("PRAGMA journal_mode = WAL");
  ApplyMigrations(*connection, migrations);
  return connection;
}

bool IsLedger(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  try {
    return OpenIfLedger(path) != nullptr;
  } catch (const AutomationError& e) {
    if (e.number() == kStoreDamaged) return false;
    throw;
  }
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
