#include "store/sqlite_connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/sqlite_error.h"

namespace qxcgl::store {

namespace {

// At most this many distinct statement texts stay prepared per connection.
constexpr size_t kMaxCachedStatements = 64;

class SqliteConnection;

class SqliteStatement final : public Statement {
 public:
  SqliteStatement(SqliteConnection& connection, std::string sql, sqlite3_stmt* stmt)
      : connection_(connection), sql_(std::move(sql)), stmt_(stmt) {}
  ~SqliteStatement() override;

  void Bind(int index, const Variant& value) override;
  bool Step() override;
  void Reset() override { sqlite3_reset(stmt_); }
  int ColumnCount() const override { return sqlite3_column_count(stmt_); }
  std::string ColumnName(int index) const override;
  Variant Column(int index) const override;
  void AppendColumn(int index, RecordsetData& rows) const override;

 private:
  void Check(int rc) const;

  SqliteConnection& connection_;
  std::string sql_;
  sqlite3_stmt* stmt_;
};

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(sqlite3* db, std::string name) : db_(db), name_(std::move(name)) {}
  ~SqliteConnection() override;

  std::unique_ptr<Statement> Prepare(std::string_view sql) override;
  void Exec(std::string_view sql) override;
  int64_t LastInsertId() const override { return sqlite3_last_insert_rowid(db_); }
  int64_t Changes() const override { return sqlite3_changes64(db_); }
  int SchemaVersion() override;
  void SetSchemaVersion(int version) override;
  const std::string& name() const override { return name_; }
  SqlDialect dialect() const override { return SqlDialect::kSqlite; }
  bool ReadOnly() const override { return sqlite3_db_readonly(db_, "main") == 1; }

  [[noreturn]] void Fail(int rc) const { RaiseSqliteError(db_, rc, name_); }
  // Takes back a statement that its holder has finished with.
  void Return(std::string sql, sqlite3_stmt* stmt) noexcept;

 protected:
  void BeginOuter(TransactionMode mode) override;
  void CommitOuter() override { Exec("COMMIT"); }
  void RollbackOuter() noexcept override;

 private:
  sqlite3* db_;
  std::string name_;
  // Prepared statements not in use, by SQL text.
  std::unordered_map<std::string, sqlite3_stmt*> idle_;
};

SqliteStatement::~SqliteStatement() { connection_.Return(std::move(sql_), stmt_); }

void SqliteStatement::Check(int rc) const {
  if (rc != SQLITE_OK) connection_.Fail(rc);
}

void SqliteStatement::Bind(int index, const Variant& value) {
  switch (value.type()) {
    case VT::Empty:
    case VT::Null:
      return Check(sqlite3_bind_null(stmt_, index));
    case VT::Boolean:
      return Check(sqlite3_bind_int64(stmt_, index, value.AsBool() ? 1 : 0));
    case VT::Byte:
      return Check(sqlite3_bind_int64(stmt_, index, value.AsByte()));
    case VT::Integer:
      return Check(sqlite3_bind_int64(stmt_, index, value.AsInteger()));
    case VT::Long:
      return Check(sqlite3_bind_int64(stmt_, index, value.AsLong()));
    case VT::Single:
      return Check(sqlite3_bind_double(stmt_, index, value.AsSingle()));
    case VT::Double:
      return Check(sqlite3_bind_double(stmt_, index, value.AsDouble()));
    case VT::Currency:
      return Check(sqlite3_bind_int64(stmt_, index, value.AsCurrency().scaled));
    case VT::Decimal:
      return Check(sqlite3_bind_double(stmt_, index, value.AsDecimal().ToDouble()));
    case VT::Date:
      return Check(sqlite3_bind_double(stmt_, index, value.AsDate().days));
    case VT::String: {
      const std::string& s = value.AsString();
      return Check(
          sqlite3_bind_text64(stmt_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    case VT::ByteArray: {
      const std::vector<uint8_t>& bytes = value.AsBytes();
      // A zero-length blob, not NULL, for an empty array.
      if (bytes.empty()) return Check(sqlite3_bind_zeroblob(stmt_, index, 0));
      return Check(sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    }
    default:
      Raise(err::kTypeMismatch, "a value of this kind cannot be stored");
  }
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  connection_.Fail(rc);
}

std::string SqliteStatement::ColumnName(int index) const {
  const char* name = sqlite3_column_name(stmt_, index);
  return name != nullptr ? name : "";
}

Variant SqliteStatement::Column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: {
      const int64_t v = sqlite3_column_int64(stmt_, index);
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        return Variant(static_cast<int32_t>(v));
      }
      return Variant(Decimal{v, 0});
    }
    case SQLITE_FLOAT:
      return Variant(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      const int size = sqlite3_column_bytes(stmt_, index);
      return Variant(text != nullptr ? std::string(text, static_cast<size_t>(size))
                                     : std::string());
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, index));
      const int size = sqlite3_column_bytes(stmt_, index);
      return Variant(data != nullptr ? std::vector<uint8_t>(data, data + size)
                                     : std::vector<uint8_t>());
    }
    default:
      return Variant::Null();
  }
}

// As Column, without making a Variant of the text and whole numbers that
// most columns hold.
void SqliteStatement::AppendColumn(int index, RecordsetData& rows) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
      rows.AppendWhole(sqlite3_column_int64(stmt_, index));
      return;
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      const int size = sqlite3_column_bytes(stmt_, index);
      rows.AppendText(text != nullptr ? std::string_view(text, static_cast<size_t>(size)) : std::string_view());
      return;
    }
    default:
      rows.Append(Column(index));
      return;
  }
}

SqliteConnection::~SqliteConnection() {
  for (auto& [sql, stmt] : idle_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

std::unique_ptr<Statement> SqliteConnection::Prepare(std::string_view sql) {
  std::string text(sql);
  if (auto it = idle_.find(text); it != idle_.end()) {
    sqlite3_stmt* stmt = it->second;
    idle_.erase(it);
    return std::make_unique<SqliteStatement>(*this, std::move(text), stmt);
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, text.data(), static_cast<int>(text.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) Fail(rc);
  // Exactly one statement: anything after it would silently not run.
  const std::string_view rest(tail, text.data() + text.size() - tail);
  if (stmt == nullptr || rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    sqlite3_finalize(stmt);
    Raise(kStoreFailure, "a statement must hold exactly one SQL statement");
  }
  return std::make_unique<SqliteStatement>(*this, std::move(text), stmt);
}

void SqliteConnection::Return(std::string sql, sqlite3_stmt* stmt) noexcept {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (idle_.contains(sql)) {
    sqlite3_finalize(stmt);
    return;
  }
  if (idle_.size() >= kMaxCachedStatements) {
    sqlite3_finalize(idle_.begin()->second);
    idle_.erase(idle_.begin());
  }
  idle_.emplace(std::move(sql), stmt);
}

void SqliteConnection::Exec(std::string_view sql) {
  const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

int SqliteConnection::SchemaVersion() {
  std::unique_ptr<Statement> stmt = Prepare("PRAGMA user_version");
  return stmt->Step() ? stmt->Column(0).AsLong() : 0;
}

void SqliteConnection::SetSchemaVersion(int version) {
  Exec("PRAGMA user_version = " + std::to_string(version));
}

void SqliteConnection::BeginOuter(TransactionMode mode) {
  // A writer takes the lock up front: a read transaction that later wants
  // to write could not wait for the lock, only fail.
  Exec(mode == TransactionMode::kWrite ? "BEGIN IMMEDIATE" : "BEGIN");
}

void SqliteConnection::RollbackOuter() noexcept {
  // Some errors (a full disk) end the transaction already.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// False when the file exists and may not be written. Asked without opening
// it: closing a file drops every POSIX lock this process holds on it, those
// of its other open connections to the ledger included, and another
// process could then take the ledger for unused and fold its write-ahead
// log away under them.
bool FileCanBeWritten(const std::string& path) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
  return errno != EACCES && errno != EPERM && errno != EROFS;
}

// True when files can be made beside path (the -wal and -shm files).
bool DirectoryCanBeWritten(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return ::faccessat(AT_FDCWD, dir.empty() ? "." : dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// path as a URI that opens it read-only and immutable: every byte but
// unreserved ones and '/' percent-encoded, so that no character of the name
// reads as part of the URI; an absolute name follows an empty authority.
std::string ImmutableUri(const std::string& path) {
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (const char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    }
  }
  return uri + "?mode=ro&immutable=1";
}

}  // namespace

std::unique_ptr<Connection> OpenSqliteFile(const std::string& path) {
  // SQLite reads a name beginning "file:" as a URI when URIs are enabled.
  std::string file = path.starts_with("file:") ? "./" + path : path;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  const bool directory_writable = DirectoryCanBeWritten(path);
  if (!directory_writable || !FileCanBeWritten(path)) {
    flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    std::error_code ec;
    if (!directory_writable && !std::filesystem::exists(path + "-wal", ec)) {
      file = ImmutableUri(path);
      flags |= SQLITE_OPEN_URI;
    }
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The handle exists (for its message) unless memory ran out.
    struct Closer {
      sqlite3* db;
      ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    RaiseSqliteError(db, rc, path);
  }
  auto connection = std::make_unique<SqliteConnection>(db, path);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Pages are checked as they are read, so that a damaged page is reported
  // before a write builds on what it seems to hold.
  connection->Exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL; PRAGMA cell_size_check = ON");
  return connection;
}

}  // namespace qxcgl::store
