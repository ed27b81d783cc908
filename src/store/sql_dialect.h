// Schema text in PostgreSQL's dialect, made from SQLite schema text: one
// schema history serves both engines, each PostgreSQL form derived from its
// released SQLite text, so that the two cannot drift apart.
#ifndef QXCGL_STORE_SQL_DIALECT_H_
#define QXCGL_STORE_SQL_DIALECT_H_

#include <span>
#include <string>
#include <string_view>

namespace qxcgl::store {

// A fragment of SQLite text and what stands for it on PostgreSQL.
struct Rewrite {
  std::string_view sqlite;
  std::string_view postgres;
};

// The PostgreSQL form of schema version `version`: prologue, then the
// SQLite text with each rewrite applied and, outside string literals,
// quoted identifiers and comments, the type INTEGER spelled bigint (64
// bits, as SQLite's integers are) and REAL double precision. Raises
// kStoreFailure when a rewrite's fragment does not occur in the text
// exactly once: the forms must be checked against the released texts.
std::string PostgresForm(int version, std::string_view sqlite, std::span<const Rewrite> rewrites,
                         std::string_view prologue = {});

}  // namespace qxcgl::store

#endif  // QXCGL_STORE_SQL_DIALECT_H_
