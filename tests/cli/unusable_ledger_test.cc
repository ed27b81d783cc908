// Files that qxcgl cannot use as a ledger: a ledger of a newer program,
// files that are no ledger at all and ledgers with pages overwritten. Every
// command, reading or writing, fails with one line saying which, and leaves
// the file's bytes and modification time as they were, with no file beside
// it.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "cli/cli_fixture.h"

namespace qxcgl::testing {
namespace {

// Runs statements on the SQLite database at path, creating it when missing.
void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The one number a query gives on the database at path.
int64_t Number(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  int64_t number = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    number = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return number;
}

std::string RandomBytes(size_t size, std::mt19937& random) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

timespec ModificationTime(const std::string& path) {
  struct stat info = {};
  ::stat(path.c_str(), &info);
  return info.st_mtim;
}

class UnusableLedgerTest : public CliTest {
 protected:
  // The bytes of a file made beside the ledger by `make` (given its path).
  template <class Make>
  std::string Made(const std::string& name, Make make) const {
    const std::string path = sandbox_.Path(name);
    make(path);
    const std::string bytes = sandbox_.ReadFile(name);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    return bytes;
  }
};

TEST_F(UnusableLedgerTest, EveryCommandRefusesTheFileAndLeavesItUntouched) {
  const std::string ledger = sandbox_.ledger();
  const std::string sample = sandbox_.ReadFile("books.qxl");
  constexpr size_t kPage = 4096;
  ASSERT_EQ(Number(ledger, "PRAGMA page_size"), static_cast<int64_t>(kPage));
  const int64_t version = Number(ledger, "PRAGMA user_version");
  const int64_t accounts_page = Number(ledger, "SELECT rootpage FROM sqlite_master WHERE name = 't_Account'");
  ASSERT_GT(version, 0);
  ASSERT_GT(accounts_page, 1);
  std::mt19937 random(7);

  const std::string newer = Made("newer.qxl", [&](const std::string& path) {
    sandbox_.WriteFile("newer.qxl", sample);
    Exec(path, "PRAGMA user_version = " + std::to_string(version + 1));
  });
  const std::string foreign = Made("foreign.db", [&](const std::string& path) {
    Exec(path,
         "PRAGMA journal_mode = WAL; CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT); "
         "INSERT INTO customers VALUES (1, 'x')");
  });
  // The page of the account table, past its 8-byte page header: the page
  // still looks like a table page, its cells are noise.
  std::string accounts = sample;
  const size_t accounts_start = static_cast<size_t>(accounts_page - 1) * kPage + 8;
  accounts.replace(accounts_start, kPage - 8, RandomBytes(kPage - 8, random));
  // The first page past the file header: the schema.
  std::string schema = sample;
  schema.replace(100, kPage - 100, std::string(kPage - 100, '\xA5'));

  const std::string not_a_ledger = "error 5: not a ledger: " + ledger;
  const std::string damaged = "error 0x80045002: the ledger is damaged: " + ledger;
  const struct {
    const char* name;
    std::string bytes;
    std::string error;  // what the error line starts with, then holds after any line context
  } files[] = {
      {"a ledger of a newer program", newer,
       "error 0x80045000: the ledger has schema version " + std::to_string(version + 1) +
           ", newer than this program knows (" + std::to_string(version) + "): " + ledger},
      {"random bytes", RandomBytes(64 * 1024, random), not_a_ledger},
      {"an empty file", "", not_a_ledger},
      {"another program's database", foreign, not_a_ledger},
      {"the account table's page overwritten", accounts, damaged},
      {"the schema page overwritten", schema, damaged},
  };
  sandbox_.WriteFile("chart.csv", "Number,Name\n1901,待处理财产损溢\n");
  sandbox_.WriteFile("vouchers.csv", "voucher,date,account,dc,amount\n1,2026-01-05,1001,D,1\n1,,4001,C,1\n");
  const std::vector<std::vector<std::string>> commands = {
      {"accounts", "list"},
      {"accounts", "add", "1901", "x"},
      {"accounts", "import", sandbox_.Path("chart.csv")},
      {"vouchers", "new", "--date", "2026-01-05", "--line", "1001 D 1", "--line", "4001 C 1"},
      {"vouchers", "import", sandbox_.Path("vouchers.csv")},
      {"check"},
      {"offline", "sync"},
  };
  // Long past: a write would move it, however coarse the file system's clock.
  const timespec past[2] = {{978307200, 0}, {978307200, 0}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command[0] + " " + command[1 % command.size()]);
      sandbox_.WriteFile("books.qxl", file.bytes);
      ASSERT_EQ(::utimensat(AT_FDCWD, ledger.c_str(), past, 0), 0);
      const CliResult r = Run(command);
      ExpectError(r, "");
      const std::string prefix = file.error.substr(0, file.error.find(": ") + 2);
      EXPECT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
      EXPECT_NE(r.err.find(file.error.substr(prefix.size())), std::string::npos) << r.err;
      EXPECT_TRUE(sandbox_.ReadFile("books.qxl") == file.bytes) << "the file changed";
      const timespec modified = ModificationTime(ledger);
      EXPECT_EQ(modified.tv_sec, past[1].tv_sec);
      EXPECT_EQ(modified.tv_nsec, past[1].tv_nsec);
      EXPECT_EQ(sandbox_.FileNames("books.qxl"), std::vector<std::string>{"books.qxl"});
    }
  }
}

}  // namespace
}  // namespace qxcgl::testing
