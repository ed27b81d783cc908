/*
 * Checks that ledger files are created with a catalog setting and a schema version. Migrations run
 * in version order, once each, and all together or not at all. Files that are not ledgers, are
 * damaged or are newer are refused, write-protected ones open for reading, and none of these has
 * its bytes changed. Each migration here inserts its version into an applied table, which Applied
 * reads back to show which migrations ran and in what order. RaisedBy turns a thrown
 * AutomationError into its ErrorInfo, and ReadBytes and WriteBytes let a test set a file's exact
 * contents and compare them afterwards.
 */
#include "store/ledger.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/sqlite_connection.h"
#include "support/test_util.h"

namespace qxcgl::store {

using qxcgl::testing::TempDir;
using qxcgl::testing::WriteProtected;
namespace {

// Each migration records its version, so the order they ran in shows.
constexpr Migration kFirstThree[] = {
    {1, "CREATE TABLE applied (version INTEGER); INSERT INTO applied VALUES (1)"},
    {2, "CREATE TABLE accounts (id INTEGER PRIMARY KEY); INSERT INTO applied VALUES (2)"},
    {5, "ALTER TABLE accounts ADD COLUMN name TEXT; INSERT INTO applied VALUES (5)"},
};
// The first three plus version 6, standing for a program one migration newer.
constexpr Migration kFour[] = {
    kFirstThree[0],
    kFirstThree[1],
    kFirstThree[2],
    {6, "INSERT INTO accounts (name) VALUES ('cash'); INSERT INTO applied VALUES (6)"},
};

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty text.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before the next line reads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<Variant> Applied(Connection& db) {
  std::vector<Variant> versions;
  // rowid order is insertion order here, which is the order the migrations ran.
  std::unique_ptr<Statement> stmt = db.Prepare("SELECT version FROM applied ORDER BY rowid");
  while (stmt->Step()) versions.push_back(stmt->Column(0));
  return versions;
}

std::vector<Variant> Versions(std::initializer_list<int32_t> list) {
  return std::vector<Variant>(list.begin(), list.end());
}

// The number and description of what f raises; number 0 when nothing.
ErrorInfo RaisedBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.info();
  }
  return {};
}

// dir_ is declared before path_, so the directory exists when path_ is computed from it; path_
// names a file not yet made.
class LedgerTest : public ::testing::Test {
 protected:
  TempDir dir_;
  const std::string path_ = dir_.File("ledger.db");
};

TEST_F(LedgerTest, CreatedLedgerRecordsCatalogAndVersion) {
  std::unique_ptr<Connection> db = CreateLedger(path_, "AIS20050301", kFirstThree);
  EXPECT_EQ(ReadLedgerSetting(*db, kCatalogSetting), "AIS20050301");
  EXPECT_EQ(ReadLedgerSetting(*db, "unset"), std::nullopt);
  // The schema version is that of the last migration, 5, not the count of migrations.
  EXPECT_EQ(db->SchemaVersion(), 5);
  EXPECT_EQ(Applied(*db), Versions({1, 2, 5}));
  db.reset();
  EXPECT_TRUE(IsLedger(path_));
}

TEST_F(LedgerTest, SettingsCanBeRewritten) {
  // An empty migration list is allowed here.
  std::unique_ptr<Connection> db = CreateLedger(path_, "a", {});
  WriteLedgerSetting(*db, kCatalogSetting, "b");
  EXPECT_EQ(ReadLedgerSetting(*db, kCatalogSetting), "b");
}

TEST_F(LedgerTest, MigrationsRunOnceAndNewOnesOnReopen) {
  // The returned connection is dropped at once, closing the file before it is reopened.
  CreateLedger(path_, "x", kFirstThree);
  EXPECT_EQ(Applied(*OpenLedger(path_, kFirstThree)), Versions({1, 2, 5}));
  // Reopening with one more migration runs only version 6.
  std::unique_ptr<Connection> db = OpenLedger(path_, kFour);
  EXPECT_EQ(Applied(*db), Versions({1, 2, 5, 6}));
  EXPECT_EQ(db->SchemaVersion(), 6);
  db.reset();
  EXPECT_EQ(Applied(*OpenLedger(path_, kFour)), Versions({1, 2, 5, 6}));
}

TEST_F(LedgerTest, FailingMigrationLeavesLedgerAsItWas) {
  CreateLedger(path_, "x", kFirstThree);
  // Version 6 alone would succeed, but 7 fails in the same open, so 6 is undone as well and the
  // ledger stays at 5.
  const Migration broken[] = {
      kFirstThree[0],
      kFirstThree[1],
      kFirstThree[2],
      {6, "INSERT INTO applied VALUES (6)"},
      {7, "INSERT INTO applied VALUES (7); SELECT nothing FROM nowhere"},
  };
  EXPECT_EQ(RaisedBy([&] { OpenLedger(path_, broken); }).number, kStoreFailure);
  std::unique_ptr<Connection> db = OpenLedger(path_, kFirstThree);
  EXPECT_EQ(db->SchemaVersion(), 5);
  EXPECT_EQ(Applied(*db), Versions({1, 2, 5}));
}

TEST_F(LedgerTest, LedgerOfNewerProgramIsRefused) {
  // The file is at version 6, above the 5 that kFirstThree knows.
  CreateLedger(path_, "x", kFour);
  const ErrorInfo error = RaisedBy([&] { OpenLedger(path_, kFirstThree); });
  EXPECT_EQ(error.number, kStoreFailure);
  EXPECT_NE(error.description.find("newer"), std::string::npos);
}

TEST_F(LedgerTest, MigrationsOutOfOrderAreRefused) {
  // Versions must rise and start above 0; a list breaking either rule is refused before any file
  // is made.
  const Migration unordered[] = {{2, "SELECT 1"}, {1, "SELECT 1"}};
  const Migration zero[] = {{0, "SELECT 1"}};
  EXPECT_EQ(RaisedBy([&] { CreateLedger(path_, "x", unordered); }).number, err::kInvalidCall);
  EXPECT_EQ(RaisedBy([&] { CreateLedger(path_, "x", zero); }).number, err::kInvalidCall);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(LedgerTest, FailedCreateLeavesNoFile) {
  const Migration broken[] = {{1, "CREATE TABLE"}};
  EXPECT_EQ(RaisedBy([&] { CreateLedger(path_, "x", broken); }).number, kStoreFailure);
  // An empty directory shows that neither the ledger nor any side file remains.
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(path_).parent_path()));
}

TEST_F(LedgerTest, CreateRefusesAnExistingFile) {
  WriteBytes(path_, "precious");
  const ErrorInfo error = RaisedBy([&] { CreateLedger(path_, "x", kFirstThree); });
  EXPECT_EQ(error.number, err::kInvalidCall);
  EXPECT_EQ(error.description, "a file exists already: " + path_);
  EXPECT_EQ(ReadBytes(path_), "precious");
}

TEST_F(LedgerTest, MissingFileIsNoLedger) {
  const ErrorInfo error = RaisedBy([&] { OpenLedger(path_, kFirstThree); });
  EXPECT_EQ(error.number, err::kInvalidCall);
  EXPECT_EQ(error.description, "no ledger file: " + path_);
  EXPECT_FALSE(IsLedger(path_));
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// A ledger with enough rows to span many pages, closed (so that it is
// all in the main file) and returned as bytes.
std::string FullLedgerBytes(const std::string& path) {
  const Migration rows[] = {
      {1,
       "CREATE TABLE filler (id INTEGER PRIMARY KEY, text TEXT);"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
       "INSERT INTO filler (text) SELECT printf('%0100d', i) FROM n"}};
  CreateLedger(path, "x", rows);
  std::string bytes = ReadBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

std::string ForeignDatabaseBytes(const std::string& path) {
  WriteBytes(path, "");
  OpenSqliteFile(path)->Exec("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)");
  std::string bytes = ReadBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

TEST_F(LedgerTest, OtherFilesAreNotLedgersAndDamagedOnesSaySoAndAllStayUntouched) {
  const std::string ledger = FullLedgerBytes(dir_.File("full.db"));
  // The size check ensures the truncated cases below still hold many pages, unlike the header-only
  // ones.
  ASSERT_GT(ledger.size(), 100000u);
  const std::string not_a_ledger = "not a ledger: " + path_;
  const std::string damaged = "the ledger is damaged: " + path_;
  // Files without a ledger's first page are not ledgers, while a real first page followed by
  // missing or garbage pages is a damaged ledger. Every case must leave the bytes as written.
  const struct {
    const char* name;
    std::string bytes;
    int32_t number;
    std::string description;
  } cases[] = {
      {"empty file", "", err::kInvalidCall, not_a_ledger},
      {"text", "Provider=SQLite;Data Source=x\n", err::kInvalidCall, not_a_ledger},
      {"garbage", std::string(8192, '\xA5'), err::kInvalidCall, not_a_ledger},
      {"zeroed first page", std::string(4096, '\0') + ledger.substr(4096), err::kInvalidCall,
       not_a_ledger},
      {"foreign database", ForeignDatabaseBytes(dir_.File("foreign.db")), err::kInvalidCall,
       not_a_ledger},
      {"part of the header", ledger.substr(0, 50), kStoreDamaged, damaged},
      {"header only", ledger.substr(0, 100), kStoreDamaged, damaged},
      {"first page", ledger.substr(0, 4096), kStoreDamaged, damaged},
      {"truncated to half", ledger.substr(0, ledger.size() / 2), kStoreDamaged, damaged},
      {"one page short", ledger.substr(0, ledger.size() - 4096), kStoreDamaged, damaged},
      {"header and garbage", ledger.substr(0, 100) + std::string(ledger.size() - 100, '\xA5'),
       kStoreDamaged, damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path_, c.bytes);
    const ErrorInfo error = RaisedBy([&] { OpenLedger(path_, kFirstThree); });
    EXPECT_EQ(error.number, c.number);
    EXPECT_EQ(error.description, c.description);
    EXPECT_FALSE(IsLedger(path_));
    EXPECT_EQ(ReadBytes(path_), c.bytes);
    // Removing the side files as well keeps one case's leftovers from affecting the next.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }
}

TEST_F(LedgerTest, LedgerThatLostItsSchemaVersionIsRefusedAndLeftAlone) {
  CreateLedger(path_, "x", kFirstThree);
  // Setting user_version to 0 erases the recorded schema version and leaves the tables in place.
  OpenSqliteFile(path_)->Exec("PRAGMA user_version = 0");
  const std::string bytes = ReadBytes(path_);
  const ErrorInfo error = RaisedBy([&] { OpenLedger(path_, kFirstThree); });
  EXPECT_EQ(error.number, kStoreDamaged);
  EXPECT_EQ(error.description, "the schema version of the ledger is lost: " + path_);
  EXPECT_EQ(ReadBytes(path_), bytes);
  // The refusal neither ran migrations nor restored the version: it is still 0.
  EXPECT_EQ(OpenSqliteFile(path_)->SchemaVersion(), 0);
}

// For its lifetime this thread is held to file modes even when it runs as
// root: it gives up the capabilities that override them.
class FileModesHold {
 public:
  // If the capabilities cannot be read, nothing is changed and the destructor does nothing.
  FileModesHold() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 of the interface uses two data words, and both bits lie in the first. Only the
    // effective set is lowered, so the permitted set still lets the destructor raise them again.
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
    // dropped_ stays false when capset fails, so the destructor restores only what was changed.
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~FileModesHold() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  FileModesHold(const FileModesHold&) = delete;
  FileModesHold& operator=(const FileModesHold&) = delete;

 private:
  // pid 0 in the header means the calling thread.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool dropped_ = false;
};

// A ledger that cannot be written, whether the file or its directory is
// protected, opens for reading; a write then fails saying why, and the
// file stays as it was.
TEST_F(LedgerTest, ReadOnlyLedgerReadsAndRefusesWrites) {
  const std::string folder = dir_.File("books");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/ledger.db";
  CreateLedger(path, "x", kFour);
  const std::string bytes = ReadBytes(path);
  // Protecting the directory alone, and then the file alone, must each give a read-only
  // connection.
  for (const std::string& protect : {folder, path}) {
    SCOPED_TRACE(protect);
    const WriteProtected protection(protect);
    // Built after the protection and destroyed before it is lifted, so even as root the modes set
    // by WriteProtected decide access.
    const FileModesHold modes;
    std::unique_ptr<Connection> db = OpenLedger(path, kFour);
    EXPECT_TRUE(db->ReadOnly());
    EXPECT_EQ(Applied(*db), Versions({1, 2, 5, 6}));
    EXPECT_EQ(ReadLedgerSetting(*db, kCatalogSetting), "x");
    const ErrorInfo error = RaisedBy([&] {
      Transaction transaction(*db);
      db->Exec("INSERT INTO applied VALUES (7)");
      transaction.Commit();
    });
    EXPECT_EQ(error.number, kStoreFailure);
    EXPECT_EQ(error.description, "the ledger is read-only: " + path);
    EXPECT_TRUE(IsLedger(path));
  }
  // Neither pass changed the file.
  EXPECT_EQ(ReadBytes(path), bytes);
  // Once the protection is lifted, the same file opens writable.
  EXPECT_FALSE(OpenLedger(path, kFour)->ReadOnly());
}

TEST_F(LedgerTest, ReadOnlyLedgerOfAnotherSchemaVersionIsRefusedUnchanged) {
  CreateLedger(path_, "x", kFirstThree);
  const std::string bytes = ReadBytes(path_);
  {
    const WriteProtected protection(path_);
    const FileModesHold modes;
    // An older ledger that cannot be written cannot be migrated, so it is refused rather than
    // opened for reading.
    const ErrorInfo older = RaisedBy([&] { OpenLedger(path_, kFour); });
    EXPECT_EQ(older.number, kStoreFailure);
    EXPECT_EQ(older.description,
              "the ledger has schema version 5, older than this program's (6), and is read-only: "
              "it must be upgraded by someone who can write it: " +
                  path_);
    const Migration first_two[] = {kFirstThree[0], kFirstThree[1]};
    // A program knowing only versions 1 and 2 still reports the file as newer, even while it is
    // read-only.
    EXPECT_NE(RaisedBy([&] { OpenLedger(path_, first_two); }).description.find("newer"),
              std::string::npos);
  }
  EXPECT_EQ(ReadBytes(path_), bytes);
  // Once writable, the same file is migrated to 6.
  EXPECT_EQ(Applied(*OpenLedger(path_, kFour)), Versions({1, 2, 5, 6}));
}

TEST_F(LedgerTest, DirectoryIsNotALedger) {
  std::filesystem::create_directory(path_);
  // A directory at the path is refused as not a ledger, even with an empty migration list.
  EXPECT_EQ(RaisedBy([&] { OpenLedger(path_, {}); }).description, "not a ledger: " + path_);
  EXPECT_FALSE(IsLedger(path_));
}

}  // namespace
}  // namespace qxcgl::store
