// The PostgreSQL implementation of the store interface, on libpq.
//
// Values follow the rules of connection.h. Parameters are sent with explicit
// types: Byte, Integer, Long, Boolean and Currency as int8; Single, Double
// and Date as float8; String as text; a byte array as bytea; Null and Empty
// as NULL of the type the server infers. A Decimal is sent exactly, as
// numeric: a float8 column stores it as its nearest double, as the SQLite
// engine does, while an integer column gets a 64-bit count (which reads back
// as a Decimal) back whole rather than rounded through a double. Text cannot
// hold a NUL character on this engine: binding one raises 13.
// Reading: int2/int4/int8 come back as Long, or as an exact Decimal of scale
// 0 beyond 32 bits; float4/float8 as Double; numeric (a SUM of int8 is
// one) exactly where it fits, as SQLite gives the same sum: a whole number
// of up to 64 bits as an integer above, one with a fraction as a Decimal,
// any other as Double; bool as Long 0/1; text-like columns as String;
// bytea as a byte array; NULL as Null. A column of any other type (a
// timestamp, a date, ...) comes back as its text.
//
// `?` and `?N` placeholders are rewritten to `$N` outside string literals,
// quoted identifiers and comments. A statement is prepared on the server at
// its first run, once per distinct text and kinds of bound values, and the
// prepared statement is kept for the connection's life (up to a limit).
//
// Inside a transaction a failed statement undoes only its own work (a
// savepoint surrounds it), as on SQLite, so the transaction can go on. Text
// run by Exec gets no such savepoint: its failure leaves the transaction
// failed, and it must be rolled back.
//
// Column names come back spelled as the SQL spelled them, although the
// server folds unquoted names to lower case: a name the server returns in
// lower case is looked up first among the identifiers with a capital
// letter in the statement's own text (its column references and aliases),
// then among those the connection has learned (the text run by Exec and
// LearnSpellings: the schema's), and returned as found there; a name that
// both spell only in lower case stays so. (Unlike SQLite, a column the
// statement names in lower case only comes back in the schema's
// spelling.) A name the server returns with a capital letter was quoted
// and comes back as it is. For the same reason a quoted name that names a
// learned identifier without regard to case (`"t_Account"`, as the
// components quote the schema's names) is sent in the server's lower case:
// SQLite matches quoted names without regard to case, the server does not.
// A parameter number that the text leaves out (`?1` and `?3` only) is sent
// typed text, since the server cannot infer a type for it.
//
// A lost connection (the server went away or ended the session) raises
// kStoreFailure "the connection to the ledger server was lost"; any open
// transaction is gone with it, and every statement raises the same until
// the transaction is rolled back. The next call after that reconnects.
#ifndef QXCGL_STORE_PG_CONNECTION_H_
#define QXCGL_STORE_PG_CONNECTION_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/connection.h"

namespace qxcgl::store {

constexpr int kDefaultPgPort = 5432;

// Where a ledger on a PostgreSQL server is.
struct PgLocation {
  std::string host;
  int port = kDefaultPgPort;
  std::string database;
  std::string user;
  // When absent, libpq's own sources apply (PGPASSWORD, ~/.pgpass).
  std::optional<std::string> password;
};

// SQL text for the server: `?` and `?N` placeholders as `$N`. A bare `?`
// takes the number after the highest one so far, as on SQLite.
struct PgStatementText {
  std::string sql;
  int parameters = 0;  // the highest parameter number
  // By parameter number less one: whether the text names the parameter.
  // SQLite lets a statement skip a number (?1 and ?3 only); the server
  // must be told the type of a skipped one.
  std::vector<bool> named;
};
// Leaves string literals ('...', E'...', $tag$...$tag$), quoted identifiers
// and comments as they are. Raises kStoreFailure for `?0`.
PgStatementText RewritePlaceholders(std::string_view sql);

// "USER@HOST:PORT/DATABASE": how messages name the ledger.
std::string PgLedgerName(const PgLocation& location);

// Connects to the database. Raises kStoreFailure, naming host, port,
// database and user (never the password), when the server cannot be
// reached, refuses the login or has no such database.
std::unique_ptr<Connection> OpenPgConnection(const PgLocation& location);

// Teaches a PostgreSQL connection the spelling of the identifiers in sql
// (a schema's text), for the column names of the statements that name
// them only through `*`. Another engine's connection keeps the spelling
// anyway: it is left as it is.
void LearnSpellings(Connection& connection, std::string_view sql);

// The identifiers of sql that hold a capital letter and are no key word
// (keywords: in lower case), by their lower-case form; the first spelling
// wins. String literals, quoted identifiers and comments are skipped.
void CollectSpellings(std::string_view sql, const std::unordered_set<std::string>& keywords,
                      std::unordered_map<std::string, std::string>& spellings);

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_PG_CONNECTION_H_
