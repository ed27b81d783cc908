#include "store/sqlite_error.h"

#include <cerrno>
#include <string_view>

#include "qxcgl/error.h"
#include "store/errors.h"

namespace qxcgl::store {

namespace {

// The part of an SQLite constraint message after marker, for example
// "accounts.FNumber, accounts.FLevel" after "failed: "; empty when none.
std::string_view ConstraintSubject(std::string_view message, std::string_view marker = "failed: ") {
  const size_t at = message.find(marker);
  return at == std::string_view::npos ? std::string_view() : message.substr(at + marker.size());
}

// "t.a, t.b" as "a, b in t".
std::string DescribeColumns(std::string_view subject) {
  std::string table;
  std::string columns;
  while (!subject.empty()) {
    const size_t comma = subject.find(", ");
    std::string_view item = subject.substr(0, comma);
    subject = comma == std::string_view::npos ? std::string_view() : subject.substr(comma + 2);
    const size_t dot = item.find('.');
    if (dot != std::string_view::npos) {
      table = item.substr(0, dot);
      item = item.substr(dot + 1);
    }
    if (!columns.empty()) columns += ", ";
    columns += item;
  }
  return table.empty() ? columns : columns + " in " + table;
}

bool IsIdentifier(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

[[noreturn]] void RaiseConstraint(int rc, std::string_view message) {
  const std::string_view subject = ConstraintSubject(message);
  switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      Raise(kDuplicateValue,
            "duplicate value: another record has the same " + DescribeColumns(subject));
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      Raise(kBrokenReference,
            "broken reference: the record names a record that does not exist, or other "
            "records still name it");
    case SQLITE_CONSTRAINT_NOTNULL:
      Raise(kMissingValue, "missing value: " + DescribeColumns(subject) + " must have a value");
    case SQLITE_CONSTRAINT_TRIGGER:
      // The ledger's own rule raised it; its text is written for users.
      Raise(kRuleBroken, "invalid value: " + std::string(message));
    case SQLITE_CONSTRAINT_DATATYPE:
      Raise(kRuleBroken, "invalid value: a value of the wrong kind for " +
                             DescribeColumns(ConstraintSubject(message, " column ")));
    default:
      // A CHECK constraint; its name says which rule when it has one.
      if (IsIdentifier(subject)) {
        Raise(kRuleBroken, "invalid value: the rule " + std::string(subject) + " does not hold");
      }
      Raise(kRuleBroken, "invalid value: a value breaks a rule of the ledger");
  }
}

// The operating system's reason for the last failed read or write of the
// database or its write-ahead log (SQLite keeps it per file); 0 when
// neither failed. Failures to grow the shared-memory index are recorded by
// neither, only in errno, which SQLite reads as the call returns.
int FileErrno(sqlite3* db) {
  if (db == nullptr) return 0;
  int reason = 0;
  sqlite3_file* journal = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal != nullptr &&
      journal->pMethods != nullptr) {
    journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &reason);
  }
  if (reason == 0) sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &reason);
  return reason != 0 ? reason : sqlite3_system_errno(db);
}

// A failed read or write of the file, in terms of its cause where that is
// one a user can act on: SQLite reports a full disk met half-way through a
// write, and a file that may not grow, as a plain I/O error.
[[noreturn]] void RaiseIoError(sqlite3* db, const std::string& name, const std::string& message) {
  switch (FileErrno(db)) {
    case ENOSPC:
    case EDQUOT:
      Raise(kStoreFailure, "the disk is full: " + name);
    case EFBIG:
      Raise(kStoreFailure, "the ledger file cannot grow past the file size limit: " + name);
    default:
      Raise(kStoreFailure, "store error in " + name + ": " + message);
  }
}

}  // namespace

void RaiseSqliteError(sqlite3* db, int rc, const std::string& name) {
  const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
      RaiseConstraint(rc, message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      Raise(kStoreBusy, "the ledger is in use by another writer: " + name);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      Raise(kStoreDamaged, "the ledger is damaged: " + name);
    case SQLITE_CANTOPEN:
      Raise(kStoreFailure, "cannot open the ledger file: " + name);
    case SQLITE_FULL:
      Raise(kStoreFailure, "the disk is full: " + name);
    case SQLITE_READONLY:
      Raise(kStoreFailure, "the ledger is read-only: " + name);
    case SQLITE_IOERR:
      RaiseIoError(db, name, message);
    default:
      Raise(kStoreFailure, "store error in " + name + ": " + message);
  }
}

}  // namespace qxcgl::store
