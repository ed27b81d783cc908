/*
 * Manages the local offline database, which is a ledger file built from the same migrations plus a
 * t_OfflineMark table listing the tables and items marked for offline use. Its path comes from
 * QXCGL_LOCALDB or the state directory. OpenOrCreateLocalDatabase moves aside a file that is not a
 * ledger, then builds a new one under a temporary name and links it into place. Settings in the
 * copy record the source ledger's identity and row version, and OpenLocalCopy and
 * LocalCopyIsBehind compare these with the ledger reached through the connection pool.
 */
#include "suite/data/local_database.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "os/env.h"
#include "os/file_io.h"
#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/ledger.h"
#include "store/pool.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/sequences.h"

namespace qxcgl::data {
namespace {

// FKind holds only the two strings that MarkKindName produces. The primary key makes each mark a
// set member, so marking the same thing twice still leaves one row.
constexpr std::string_view kMarksSchema = R"sql(
CREATE TABLE t_OfflineMark (
  FKind   TEXT NOT NULL CHECK (FKind IN ('table', 'item')),
  FNumber INTEGER NOT NULL,
  PRIMARY KEY (FKind, FNumber)
);
)sql";

// Settings of the local database that say what its copy holds.
constexpr std::string_view kSourceLedgerSetting = "source ledger id";
constexpr std::string_view kSourceVersionSetting = "source row version";

[[noreturn]] void LocalError(std::string text) { Raise(err::kInvalidCall, std::move(text)); }

// Looks the table up in the schema SQLite holds in memory rather than
// scanning sqlite_master: the pragma has a row for each column of the table.
bool HasMarksTable(store::Connection& connection) {
  return connection.Prepare("PRAGMA main.table_info('t_OfflineMark')")->Step();
}

std::unique_ptr<store::Connection> OpenExisting(const std::string& path) {
  std::unique_ptr<store::Connection> connection = store::OpenLedger(path, LedgerMigrations());
  // A plain ledger opens through OpenLedger but has no marks table, so it is refused here rather
  // than used as the local copy.
  if (!HasMarksTable(*connection)) LocalError("not a local offline database: " + path);
  return connection;
}

// Moves a file that is no usable database out of the way, with its
// write-ahead log and shared-memory files, which must never be applied to
// the database made in its place.
void SetAside(const std::string& path) {
  // The time and process id make the aside name distinct, as in local.db.damaged-T-P, and each
  // suffix goes after it, so local.db-wal becomes local.db.damaged-T-P-wal.
  const std::string aside = path + ".damaged-" + std::to_string(::time(nullptr)) + "-" +
                            std::to_string(::getpid());
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
    const std::string from = path + suffix;
    // ENOENT is accepted because any of these files may be absent. Any other failure stops the
    // call before a new database is made at path.
    if (::rename(from.c_str(), (aside + suffix).c_str()) != 0 && errno != ENOENT) {
      LocalError("cannot set aside the damaged local offline database " + path + " (" +
                 std::strerror(errno) + ")");
    }
  }
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // An empty path counts as absent, and a filesystem error turns into false through ec instead of
  // throwing.
  return !path.empty() && std::filesystem::exists(path, ec);
}

// Builds the database under a name of its own and links it into place, so
// that nobody ever opens a half-made file and a concurrent creator's file is
// never replaced.
void CreateAt(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  if (!dir.empty() && !os::MakeDirectories(dir)) {
    LocalError("cannot create the directory of the local offline database: " + dir);
  }
  // The pid keeps processes apart, and the shared atomic serial keeps threads of one process from
  // building into the same temporary name.
  static std::atomic<uint32_t> serial{0};
  const std::string temporary =
      path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  try {
    std::unique_ptr<store::Connection> connection =
        store::CreateLedger(temporary, "", LedgerMigrations());
    store::Transaction transaction(*connection);
    connection->Exec(kMarksSchema);
    transaction.Commit();
  } catch (const AutomationError& e) {
    RemoveDatabaseFiles(temporary);
    // The error names the local database, not the temporary file it was
    // being built in, which is gone.
    ErrorInfo info = e.info();
    if (const size_t at = info.description.find(temporary); at != std::string::npos)
      info.description.replace(at, temporary.size(), path);
    throw AutomationError(std::move(info));
  } catch (...) {
    RemoveDatabaseFiles(temporary);
    throw;
  }
  // link never overwrites an existing file. EEXIST means another creator finished first, and that
  // case is accepted, so its file is the one opened.
  const int linked = ::link(temporary.c_str(), path.c_str());
  const int link_error = errno;
  // The temporary name is removed whatever the outcome. After a successful link, the database is
  // still reachable under path.
  RemoveDatabaseFiles(temporary);
  if (linked != 0 && link_error != EEXIST) {
    LocalError("cannot create the local offline database: " + path + " (" +
               std::strerror(link_error) + ")");
  }
}

const char* MarkKindName(MarkKind kind) { return kind == MarkKind::kTable ? "table" : "item"; }

}  // namespace

void RemoveDatabaseFiles(const std::string& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(path + suffix, ignored);
  }
}

std::string LocalDatabasePath() {
  os::Env& env = os::Env::Current();
  // An empty QXCGL_LOCALDB falls through to the state directory. An empty state directory yields
  // "", which OpenLocalDatabase treats as no database.
  if (auto path = env.Setting("QXCGL_LOCALDB"); path && !path->empty()) return *path;
  const std::string state = env.StateDirectory();
  return state.empty() ? "" : state + "/local.db";
}

std::unique_ptr<store::Connection> OpenLocalDatabase() {
  const std::string path = LocalDatabasePath();
  return Exists(path) ? OpenExisting(path) : nullptr;
}

std::unique_ptr<store::Connection> OpenOrCreateLocalDatabase() {
  const std::string path = LocalDatabasePath();
  if (path.empty()) {
    LocalError("no place for the local offline database is known (QXCGL_LOCALDB and HOME are unset)");
  }
  // The order matters. A file that is not a ledger is moved away first, so the next Exists check
  // finds nothing and a fresh database is built.
  if (Exists(path) && !store::IsLedger(path)) SetAside(path);
  if (!Exists(path)) CreateAt(path);
  return OpenExisting(path);
}

bool IsLocalDatabase(store::Connection& connection) { return HasMarksTable(connection); }

std::unique_ptr<store::Connection> OpenLocalCopy(std::string_view props) {
  std::unique_ptr<store::Connection> local = OpenLocalDatabase();
  // With no local database, or no source setting in it, held is empty and the call fails and asks
  // for a synchronization.
  const std::string held =
      local ? store::ReadLedgerSetting(*local, kSourceLedgerSetting).value_or("") : "";
  if (held.empty()) LocalError("there is no local offline copy of the ledger yet; synchronize it first");
  const std::string ledger_id = store::ReadLedgerSetting(
      *store::ConnectionPool::Instance().Acquire(props, LedgerMigrations()),
      schema::kLedgerIdSetting).value_or("");
  if (held != ledger_id) {
    const std::string catalog = store::ReadLedgerSetting(*local, store::kCatalogSetting).value_or("");
    LocalError("the local offline copy was made from another ledger (account set " + catalog +
               "); synchronize it first");
  }
  return local;
}

void RecordCopySource(store::Connection& local, std::string_view ledger_id,
                      std::string_view catalog, int32_t row_version) {
  store::WriteLedgerSetting(local, kSourceLedgerSetting, ledger_id);
  store::WriteLedgerSetting(local, store::kCatalogSetting, catalog);
  store::WriteLedgerSetting(local, kSourceVersionSetting, std::to_string(row_version));
}

bool LocalCopyIsBehind(std::string_view props, store::Connection& local) {
  // A copy with no recorded version reads as 0. For example, a ledger whose last row version is 12
  // makes such a copy behind (12 > 0).
  const std::string copied = store::ReadLedgerSetting(local, kSourceVersionSetting).value_or("0");
  const int32_t ledger_version =
      LastRowVersion(*store::ConnectionPool::Instance().Acquire(props, LedgerMigrations()));
  return ledger_version > CLng(Variant(copied));
}

suite::OfflineMarks ReadMarks() {
  suite::OfflineMarks marks;
  std::unique_ptr<store::Connection> local = OpenLocalDatabase();
  if (!local) return marks;
  std::unique_ptr<store::Statement> stmt =
      local->Prepare("SELECT FKind, FNumber FROM t_OfflineMark");
  while (stmt->Step()) {
    // Any kind other than "table" goes into items.
    std::set<int32_t>& set = stmt->Column(0) == Variant("table") ? marks.tables : marks.items;
    set.insert(CLng(stmt->Column(1)));
  }
  return marks;
}

void SetMark(MarkKind kind, int32_t number, bool on) {
  std::unique_ptr<store::Connection> local = OpenOrCreateLocalDatabase();
  store::Transaction transaction(*local);
  SetMark(*local, kind, number, on);
  transaction.Commit();
}

void SetMark(store::Connection& local, MarkKind kind, int32_t number, bool on) {
  std::unique_ptr<store::Statement> stmt = local.Prepare(
      on ? "INSERT OR IGNORE INTO t_OfflineMark (FKind, FNumber) VALUES (?, ?)"
         : "DELETE FROM t_OfflineMark WHERE FKind = ? AND FNumber = ?");
  stmt->Bind(1, Variant(MarkKindName(kind)));
  stmt->Bind(2, Variant(number));
  stmt->Step();
}

}  // namespace qxcgl::data
