#include "store/ledger.h"

#include <gtest/gtest.h>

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
namespace {

// Each migration records its version, so the order they ran in shows.
constexpr Migration kFirstThree[] = {
    {1, "CREATE TABLE applied (version INTEGER); INSERT INTO applied VALUES (1)"},
    {2, "CREATE TABLE accounts (id INTEGER PRIMARY KEY); INSERT INTO applied VALUES (2)"},
    {5, "ALTER TABLE accounts ADD COLUMN name TEXT; INSERT INTO applied VALUES (5)"},
};
constexpr Migration kFour[] = {
    kFirstThree[0],
    kFirstThree[1],
    kFirstThree[2],
    {6, "INSERT INTO accounts (name) VALUES ('cash'); INSERT INTO applied VALUES (6)"},
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<Variant> Applied(Connection& db) {
  std::vector<Variant> versions;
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

class LedgerTest : public ::testing::Test {
 protected:
  TempDir dir_;
  const std::string path_ = dir_.File("ledger.db");
};

TEST_F(LedgerTest, CreatedLedgerRecordsCatalogAndVersion) {
  std::unique_ptr<Connection> db = CreateLedger(path_, "AIS20050301", kFirstThree);
  EXPECT_EQ(ReadLedgerSetting(*db, kCatalogSetting), "AIS20050301");
  EXPECT_EQ(ReadLedgerSetting(*db, "unset"), std::nullopt);
  EXPECT_EQ(db->SchemaVersion(), 5);
  EXPECT_EQ(Applied(*db), Versions({1, 2, 5}));
  db.reset();
  EXPECT_TRUE(IsLedger(path_));
}

TEST_F(LedgerTest, SettingsCanBeRewritten) {
  std::unique_ptr<Connection> db = CreateLedger(path_, "a", {});
  WriteLedgerSetting(*db, kCatalogSetting, "b");
  EXPECT_EQ(ReadLedgerSetting(*db, kCatalogSetting), "b");
}

TEST_F(LedgerTest, MigrationsRunOnceAndNewOnesOnReopen) {
  CreateLedger(path_, "x", kFirstThree);
  EXPECT_EQ(Applied(*OpenLedger(path_, kFirstThree)), Versions({1, 2, 5}));
  std::unique_ptr<Connection> db = OpenLedger(path_, kFour);
  EXPECT_EQ(Applied(*db), Versions({1, 2, 5, 6}));
  EXPECT_EQ(db->SchemaVersion(), 6);
  db.reset();
  EXPECT_EQ(Applied(*OpenLedger(path_, kFour)), Versions({1, 2, 5, 6}));
}

TEST_F(LedgerTest, FailingMigrationLeavesLedgerAsItWas) {
  CreateLedger(path_, "x", kFirstThree);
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
  CreateLedger(path_, "x", kFour);
  const ErrorInfo error = RaisedBy([&] { OpenLedger(path_, kFirstThree); });
  EXPECT_EQ(error.number, kStoreFailure);
  EXPECT_NE(error.description.find("newer"), std::string::npos);
}

TEST_F(LedgerTest, MigrationsOutOfOrderAreRefused) {
  const Migration unordered[] = {{2, "SELECT 1"}, {1, "SELECT 1"}};
  const Migration zero[] = {{0, "SELECT 1"}};
  EXPECT_EQ(RaisedBy([&] { CreateLedger(path_, "x", unordered); }).number, err::kInvalidCall);
  EXPECT_EQ(RaisedBy([&] { CreateLedger(path_, "x", zero); }).number, err::kInvalidCall);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(LedgerTest, FailedCreateLeavesNoFile) {
  const Migration broken[] = {{1, "CREATE TABLE"}};
  EXPECT_EQ(RaisedBy([&] { CreateLedger(path_, "x", broken); }).number, kStoreFailure);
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

TEST_F(LedgerTest, OtherFilesAreNotLedgersAndStayUntouched) {
  const std::string ledger = FullLedgerBytes(dir_.File("full.db"));
  ASSERT_GT(ledger.size(), 100000u);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"text", "Provider=SQLite;Data Source=x\n"},
      {"garbage", std::string(8192, '\xA5')},
      {"header only", ledger.substr(0, 100)},
      {"part of the header", ledger.substr(0, 50)},
      {"first page", ledger.substr(0, 4096)},
      {"truncated to half", ledger.substr(0, ledger.size() / 2)},
      {"one page short", ledger.substr(0, ledger.size() - 4096)},
      {"zeroed first page", std::string(4096, '\0') + ledger.substr(4096)},
      {"foreign database", ForeignDatabaseBytes(dir_.File("foreign.db"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path_, c.bytes);
    const ErrorInfo error = RaisedBy([&] { OpenLedger(path_, kFirstThree); });
    EXPECT_EQ(error.number, err::kInvalidCall);
    EXPECT_EQ(error.description, "not a ledger: " + path_);
    EXPECT_FALSE(IsLedger(path_));
    EXPECT_EQ(ReadBytes(path_), c.bytes);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }
}

TEST_F(LedgerTest, DirectoryIsNotALedger) {
  std::filesystem::create_directory(path_);
  EXPECT_EQ(RaisedBy([&] { OpenLedger(path_, {}); }).description, "not a ledger: " + path_);
  EXPECT_FALSE(IsLedger(path_));
}

}  // namespace
}  // namespace qxcgl::store
