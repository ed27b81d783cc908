/*
 * Tests the SQLite connection. It covers the file lock an open connection holds, value round trips
 * through an untyped column, widening of large integers, refused binds, column names, and how
 * prepared statements behave when released, repeated and reset. It also covers Prepare refusing
 * anything but a single statement, LastInsertId and Changes, and nested transactions. Each test
 * gets a fresh ledger t.db with tables t and n added in the fixture's constructor.
 */
#include "store/sqlite_connection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>

#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/ledger.h"
#include "support/test_util.h"

namespace qxcgl::store {

using qxcgl::testing::TempDir;
namespace {

class SqliteConnectionTest : public ::testing::Test {
 protected:
  SqliteConnectionTest() : db_(CreateLedger(dir_.File("t.db"), "test", {})) {
    // Column v has no declared type, so SQLite keeps each value's storage class, and the round
    // trips show the kind chosen at bind.
    db_->Exec("CREATE TABLE t (v); CREATE TABLE n (k INTEGER)");
  }

  Variant SelectOne(const std::string& sql) {
    std::unique_ptr<Statement> stmt = db_->Prepare(sql);
    EXPECT_TRUE(stmt->Step());
    return stmt->Column(0);
  }

  int64_t Count(const std::string& table) {
    std::unique_ptr<Statement> stmt = db_->Prepare("SELECT count(*) FROM " + table);
    stmt->Step();
    return stmt->Column(0).AsLong();
  }

  void InsertKey(int k) {
    std::unique_ptr<Statement> stmt = db_->Prepare("INSERT INTO n (k) VALUES (?)");
    stmt->Bind(1, Variant(k));
    stmt->Step();
  }

  TempDir dir_;
  std::unique_ptr<Connection> db_;
};

// True when another process finds a lock on the file at path that keeps
// it from writing there: the hold of an open connection.
bool LockedForOthers(const std::string& path) {
  // The probe runs in a child process because F_GETLK never reports a process's own locks to
  // itself.
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // F_GETLK leaves l_type at F_UNLCK when nothing would block a write lock over the whole file;
    // a zeroed l_len covers the whole file. A file that cannot be opened counts as unlocked.
    const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::_exit(locked ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child's exit status 0 means it found a lock.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SqliteConnectionTest, OpeningTheLedgerAgainKeepsTheOpenConnectionsHold) {
  const std::string path = dir_.File("t.db");
  EXPECT_EQ(Count("t"), 0);
  ASSERT_TRUE(LockedForOthers(path)) << "an open connection holds the ledger";
  // Closing any descriptor on a file drops all of the process's POSIX record locks on it. This
  // checks that the first connection still holds its lock after a second connection is opened and
  // closed.
  OpenSqliteFile(path).reset();
  EXPECT_TRUE(LockedForOthers(path)) << "a second connection, opened and closed, dropped the first one's hold";
}

struct RoundTrip {
  const char* name;
  Variant stored;
  Variant read;
};

TEST_F(SqliteConnectionTest, ValuesComeBackAsTheirStoredKind) {
  const std::string nul_text("a\0b", 3);
  // Text with an embedded NUL is stored and read back whole here, and a Currency at the int64
  // maximum reads back as an exact Decimal.
  const RoundTrip cases[] = {
      {"empty", Variant(), Variant::Null()},
      {"null", Variant::Null(), Variant::Null()},
      {"true", Variant(true), Variant(int32_t{1})},
      {"false", Variant(false), Variant(int32_t{0})},
      {"byte", Variant(uint8_t{200}), Variant(int32_t{200})},
      {"integer", Variant(int16_t{-5}), Variant(int32_t{-5})},
      {"long max", Variant(std::numeric_limits<int32_t>::max()),
       Variant(std::numeric_limits<int32_t>::max())},
      {"long min", Variant(std::numeric_limits<int32_t>::min()),
       Variant(std::numeric_limits<int32_t>::min())},
      {"single", Variant(0.5f), Variant(0.5)},
      {"double", Variant(-1.25), Variant(-1.25)},
      {"currency", Variant(Currency{12345}), Variant(int32_t{12345})},
      {"currency beyond doubles", Variant(Currency{std::numeric_limits<int64_t>::max()}),
       Variant(Decimal{std::numeric_limits<int64_t>::max(), 0})},
      {"decimal", Variant(Decimal{5, 1}), Variant(0.5)},
      {"date", Variant(Date{38412.5}), Variant(38412.5)},
      {"empty text", Variant(""), Variant("")},
      {"utf-8 text", Variant("总账 'x' \"y\""), Variant("总账 'x' \"y\"")},
      {"text with NUL", Variant(nul_text), Variant(nul_text)},
      {"empty bytes", Variant(std::vector<uint8_t>{}), Variant(std::vector<uint8_t>{})},
      {"bytes", Variant(std::vector<uint8_t>{0, 1, 255}), Variant(std::vector<uint8_t>{0, 1, 255})},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    db_->Exec("DELETE FROM t");
    std::unique_ptr<Statement> insert = db_->Prepare("INSERT INTO t (v) VALUES (?)");
    insert->Bind(1, c.stored);
    EXPECT_FALSE(insert->Step());
    EXPECT_EQ(SelectOne("SELECT v FROM t"), c.read);
  }
}

TEST_F(SqliteConnectionTest, IntegersBeyond32BitsReadAsExactDecimals) {
  // 2147483648 is one past the int32 maximum, so it reads as a Decimal rather than an int32.
  EXPECT_EQ(SelectOne("SELECT 2147483648"), Variant(Decimal{2147483648, 0}));
  EXPECT_EQ(SelectOne("SELECT -9007199254740993"), Variant(Decimal{-9007199254740993, 0}));
  EXPECT_EQ(SelectOne("SELECT 1.5"), Variant(1.5));
}

TEST_F(SqliteConnectionTest, ObjectsAndErrorValuesAreRefused) {
  std::unique_ptr<Statement> stmt = db_->Prepare("SELECT ?");
  // Nothing, Missing and Error values have no SQLite storage class and raise a type mismatch at
  // Bind.
  for (const Variant& v : {Variant::Nothing(), Variant::Missing(), Variant::Error(7)}) {
    try {
      stmt->Bind(1, v);
      ADD_FAILURE() << "bound";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), err::kTypeMismatch);
    }
  }
}

TEST_F(SqliteConnectionTest, ColumnsHaveNames) {
  std::unique_ptr<Statement> stmt = db_->Prepare("SELECT 1 AS a, 2 AS \"b c\"");
  ASSERT_EQ(stmt->ColumnCount(), 2);
  EXPECT_EQ(stmt->ColumnName(0), "a");
  EXPECT_EQ(stmt->ColumnName(1), "b c");
}

TEST_F(SqliteConnectionTest, CachedStatementComesBackWithoutOldBindings) {
  {
    std::unique_ptr<Statement> stmt = db_->Prepare("SELECT ?");
    stmt->Bind(1, Variant(5));
    ASSERT_TRUE(stmt->Step());
  }
  // The same text prepared again after release must not carry the 5 bound earlier, so its ? reads
  // as null.
  EXPECT_EQ(SelectOne("SELECT ?"), Variant::Null());
}

TEST_F(SqliteConnectionTest, SameTextPreparedTwiceRunsIndependently) {
  for (int k : {1, 2, 3}) InsertKey(k);
  const std::string sql = "SELECT k FROM n ORDER BY k";
  std::unique_ptr<Statement> outer = db_->Prepare(sql);
  std::vector<Variant> seen;
  while (outer->Step()) {
    seen.push_back(outer->Column(0));
    // Preparing the same text while the outer statement is mid-result gives a separate statement,
    // which sees all 3 rows each time.
    std::unique_ptr<Statement> inner = db_->Prepare(sql);
    int inner_rows = 0;
    while (inner->Step()) ++inner_rows;
    EXPECT_EQ(inner_rows, 3);
  }
  EXPECT_EQ(seen, (std::vector<Variant>{Variant(1), Variant(2), Variant(3)}));
}

TEST_F(SqliteConnectionTest, ResetRunsTheStatementAgain) {
  InsertKey(1);
  std::unique_ptr<Statement> stmt = db_->Prepare("SELECT k FROM n");
  ASSERT_TRUE(stmt->Step());
  stmt->Reset();
  ASSERT_TRUE(stmt->Step());
  EXPECT_EQ(stmt->Column(0), Variant(1));
}

TEST_F(SqliteConnectionTest, PrepareRefusesBadOrSeveralStatements) {
  // Two statements, a syntax error, an empty text and a text holding only a comment are all
  // refused.
  for (const char* sql : {"SELECT 1; DELETE FROM n", "SELEC 1", "", "-- nothing"}) {
    SCOPED_TRACE(sql);
    try {
      db_->Prepare(sql);
      ADD_FAILURE() << "prepared";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), kStoreFailure);
    }
  }
}

TEST_F(SqliteConnectionTest, LastInsertIdAndChanges) {
  InsertKey(7);
  InsertKey(8);
  // LastInsertId is the rowid of the second INSERT into the empty table n, which is 2.
  EXPECT_EQ(db_->LastInsertId(), 2);
  db_->Exec("UPDATE n SET k = k + 1");
  EXPECT_EQ(db_->Changes(), 2);
}

TEST_F(SqliteConnectionTest, CommittedTransactionKeepsItsWrites) {
  Transaction transaction(*db_);
  InsertKey(1);
  transaction.Commit();
  EXPECT_EQ(Count("n"), 1);
}

TEST_F(SqliteConnectionTest, TransactionRollsBackOnException) {
  try {
    Transaction transaction(*db_);
    InsertKey(1);
    InsertKey(2);
    // The exception unwinds through the Transaction without Commit, so both inserts are rolled
    // back.
    throw std::runtime_error("failure mid-write");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Count("n"), 0);
  // The connection is usable again, outside any transaction.
  Transaction again(*db_, TransactionMode::kRead);
  again.Commit();
}

TEST_F(SqliteConnectionTest, InnerTransactionRollsBackAlone) {
  Transaction outer(*db_);
  InsertKey(1);
  {
    Transaction inner(*db_);
    InsertKey(2);
  }
  InsertKey(3);
  outer.Commit();
  EXPECT_EQ(Count("n"), 2);
  // Keys 1 and 3 remain, making a count of 2 and a sum of 4.
  EXPECT_EQ(SelectOne("SELECT sum(k) FROM n"), Variant(4));
}

TEST_F(SqliteConnectionTest, OuterRollbackUndoesCommittedInner) {
  {
    Transaction outer(*db_);
    Transaction inner(*db_);
    InsertKey(1);
    inner.Commit();
  }
  EXPECT_EQ(Count("n"), 0);
}

TEST(SqliteOpenTest, MissingFileCannotBeOpened) {
  TempDir dir;
  try {
    OpenSqliteFile(dir.File("missing.db"));
    ADD_FAILURE() << "opened";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), kStoreFailure);
    EXPECT_NE(e.description().find("missing.db"), std::string::npos);
  }
  // A failed open must not create the file, and the error message names it.
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db")));
}

}  // namespace
}  // namespace qxcgl::store
