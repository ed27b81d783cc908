// Ledger files: creating and opening them, the marker that tells a ledger
// from any other file, the store's settings table and versioned schema
// migrations. The ledger's own tables come from the component layer as a
// list of migrations; the store owns the mechanism and the settings table.
#ifndef QXCGL_STORE_LEDGER_H_
#define QXCGL_STORE_LEDGER_H_

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/connection.h"

namespace qxcgl::store {

// One step of the schema: SQL text (any number of statements) that takes
// the ledger from the previous version to `version`, in SQLite's dialect
// and, for ledgers on a PostgreSQL server, in PostgreSQL's. A migration
// without a PostgreSQL form cannot be applied to such a ledger. The
// PostgreSQL form is made when first asked for, since a ledger file never
// needs it.
// REQUIRES: the texts outlive the migration (string literals do).
struct Migration {
  int version = 0;
  std::string_view sql;
  // The PostgreSQL text of the migration of this version; null for none.
  std::string_view (*postgres)(int version) = nullptr;

  std::string_view PostgresSql() const { return postgres != nullptr ? postgres(version) : std::string_view(); }
};

// The settings table, which doubles as the marker: a ledger has it, with
// kLedgerFormat under kFormatSetting. The text suits both engines.
constexpr std::string_view kSettingsSchema =
    "CREATE TABLE qxcgl_ledger (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";
constexpr std::string_view kFormatSetting = "format";
constexpr std::string_view kLedgerFormat = "QXCGL ledger";

// Setting that holds the account set's name (the connection text's
// Initial catalog).
constexpr std::string_view kCatalogSetting = "catalog";

// Applies, in order and in one transaction, every migration whose version
// is above the ledger's, and records the last version. Applying the same
// list again changes nothing. Raises 5 when the versions are not
// increasing and above 0, and kStoreFailure when the ledger's version is
// above every version in the list (written by a newer program) or when a
// read-only ledger needs migrations (it must be upgraded by someone who can
// write it). A failing migration leaves the ledger as it was. On
// PostgreSQL the migrations' PostgreSQL forms run, under a lock on the
// settings table that makes concurrent openers wait for one another; a
// migration without one raises kStoreFailure.
void ApplyMigrations(Connection& connection, std::span<const Migration> migrations);

// Creates a ledger file at path (readable and writable by its owner and
// group) for the account set `catalog` and applies the migrations. Raises 5
// when anything exists at path already; on any failure no file is left
// behind.
std::unique_ptr<Connection> CreateLedger(const std::string& path, std::string_view catalog,
                                         std::span<const Migration> migrations);

// Opens the ledger file at path and brings its schema up to date; a ledger
// that cannot be written opens read-only (see OpenSqliteFile). Raises 5:
// "no ledger file: <path>" when nothing is there, "not a ledger: <path>"
// for a directory, another SQLite database or any file that is no SQLite
// database. Raises kStoreDamaged: "the ledger is damaged: <path>" for an
// SQLite database that cannot be read or is shorter than its header says,
// "the schema version of the ledger is lost: <path>" for a ledger whose
// tables carry no schema version. Such files are left as they were.
std::unique_ptr<Connection> OpenLedger(const std::string& path,
                                       std::span<const Migration> migrations);

// True when path is a ledger file that this store can open; false for a
// damaged one. Raises only when the file cannot be read at all (kStoreBusy,
// kStoreFailure).
bool IsLedger(const std::string& path);

// The value of a setting of the ledger; nothing when it is not set.
std::optional<std::string> ReadLedgerSetting(Connection& connection, std::string_view name);
void WriteLedgerSetting(Connection& connection, std::string_view name, std::string_view value);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_LEDGER_H_
