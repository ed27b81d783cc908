/*
 * PostgresForm copies the SQLite schema text, replaces each rewrite's fragment in turn, then
 * passes the result through PostgresTypes. PostgresTypes scans token by token, copying quoted runs
 * and line comments unchanged and renaming only the whole words INTEGER and REAL. The prologue is
 * prepended last.
 */
#include "store/sql_dialect.h"

#include "qxcgl/error.h"
#include "store/errors.h"

namespace qxcgl::store {
namespace {

// Bytes of 0x80 and above count as word characters, so a word with non-ASCII letters stays one
// word and is never renamed.
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The SQLite text's type names as PostgreSQL's, outside string literals,
// quoted identifiers and comments.
std::string PostgresTypes(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + sql.size() / 8);
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      size_t end = sql.find(c, i + 1);
      // An unclosed quote runs to the end of the text.
      end = end == std::string_view::npos ? sql.size() : end + 1;
      out.append(sql.substr(i, end - i));  // a doubled quote reads as two literals
      i = end;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t end = sql.find('\n', i);
      if (end == std::string_view::npos) end = sql.size();
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (IsWordChar(c)) {
      size_t end = i;
      while (end < sql.size() && IsWordChar(sql[end])) ++end;
      const std::string_view word = sql.substr(i, end - i);
      // Matching is exact and case-sensitive: "integer" or "INTEGERS" stay as written.
      if (word == "INTEGER") {
        out += "bigint";
      } else if (word == "REAL") {
        out += "double precision";
      } else {
        out.append(word);
      }
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string PostgresForm(int version, std::string_view sqlite, std::span<const Rewrite> rewrites,
                         std::string_view prologue) {
  std::string sql(sqlite);
  for (const Rewrite& rewrite : rewrites) {
    const size_t at = sql.find(rewrite.sqlite);
    // The second search starts at at + 1, so an overlapping repeat also counts as a second
    // occurrence.
    if (at == std::string::npos || sql.find(rewrite.sqlite, at + 1) != std::string::npos) {
      Raise(kStoreFailure, "the PostgreSQL form of schema version " + std::to_string(version) +
                                      " does not match its SQLite text");
    }
    // Each rewrite searches the text left by the earlier ones, so their order matters.
    sql.replace(at, rewrite.sqlite.size(), rewrite.postgres);
  }
  // The prologue bypasses PostgresTypes, so its type names are kept as written.
  return std::string(prologue) + PostgresTypes(sql);
}

}  // namespace qxcgl::store
