// The connection text (props string) that names the store a call uses:
//   Provider=SQLite;Data Source=PATH;Initial catalog=NAME;User ID=USER;Language=CHS
//   Provider=PostgreSQL;Data Source=HOST[:PORT];Initial catalog=DATABASE;User ID=USER;
//       Password=PASSWORD
// Items are `key=value`, separated by `;`; the whole text may be wrapped in
// `{}`. A value may be put in double quotes (a quote inside doubled) or in
// braces when it holds a `;`. Keys are matched without regard to case; when
// a key appears twice the last value holds.
//
// The text can hold a password: no message raised here quotes any part of it.
#ifndef QXCGL_STORE_CONNECTION_TEXT_H_
#define QXCGL_STORE_CONNECTION_TEXT_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qxcgl::store {

// Orders ASCII text without regard to case.
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

using ConnectionItems = std::map<std::string, std::string, NoCaseLess>;

// Raises 5 for an item without "=" or without a name, or an unterminated
// quoted or braced value.
ConnectionItems ParseConnectionText(std::string_view text);

enum class StoreProvider { kSqlite, kPostgreSql };

// The store that a connection text names.
struct StoreLocation {
  StoreProvider provider = StoreProvider::kSqlite;
  // SQLite: the ledger file. PostgreSQL: the server, as written.
  std::string data_source;
  // Initial catalog. SQLite: the account set's name. PostgreSQL: the
  // database.
  std::string catalog;
  std::string user;  // User ID; empty when the text has none
  // PostgreSQL only: the server's host (an IPv6 address without its
  // brackets) and port (5432 when the text names none), and the password
  // (Password or Pwd); without one libpq's own sources apply.
  std::string host;
  int port = 0;
  std::optional<std::string> password;
};

// A ledger file's location. Raises 5 when the text is malformed, names a
// Provider other than SQLite (no Provider means SQLite) or names no Data
// Source.
StoreLocation LocateStore(std::string_view text);

// The location of a ledger of any provider this build has: SQLite, as
// LocateStore, or PostgreSQL. Raises 5 when the text is malformed, names
// another provider, or, for PostgreSQL, names no Data Source, a port that
// is not a number from 1 to 65535, no Initial catalog or no User ID.
StoreLocation LocateAnyStore(std::string_view text);

// True when address is written as a PostgreSQL URI (postgresql:// or
// postgres://) rather than a ledger file's path.
bool IsLedgerUri(std::string_view address);

// The location of the PostgreSQL ledger that address names as users type
// it: postgresql://[USER@]HOST[:PORT]/DATABASE (or postgres://), the user
// and database percent-decoded; nothing when address is not such a URI (a
// ledger file's path). The user is empty when the address names none. A
// password is never taken from the address: libpq finds it in PGPASSWORD
// or ~/.pgpass. Raises 5, without repeating the address, when it is
// malformed, carries a password, options (?...) or no database.
std::optional<StoreLocation> LocateLedgerUri(std::string_view address);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_CONNECTION_TEXT_H_
