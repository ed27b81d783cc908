// Broken integrity rules surface as AutomationErrors that say what was
// wrong, store nothing, and hold between processes too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/ledger.h"
#include "support/test_util.h"

namespace qxcgl::store {

using qxcgl::testing::TempDir;
namespace {

// A single migration, numbered 1. Its schema has one rule of each kind to break: a primary key, a
// UNIQUE code, a NOT NULL column, a named CHECK, a foreign key, a two-column UNIQUE, and a trigger
// that aborts when a child row has id 13. It seeds one row in each of the three tables.
constexpr Migration kSchema[] = {
    {1,
     "CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE,"
     "  amount REAL CONSTRAINT amount_positive CHECK (amount > 0));"
     "CREATE TABLE child (id INTEGER PRIMARY KEY,"
     "  parent_id INTEGER NOT NULL REFERENCES parent (id));"
     "CREATE TABLE pair (a TEXT, b TEXT, UNIQUE (a, b));"
     "CREATE TRIGGER balanced BEFORE INSERT ON child WHEN NEW.id = 13 BEGIN"
     "  SELECT RAISE(ABORT, 'the voucher is not balanced'); END;"
     "INSERT INTO parent VALUES (1, 'A', 5);"
     "INSERT INTO child VALUES (1, 1);"
     "INSERT INTO pair VALUES ('x', 'y');"},
};

struct Violation {
  const char* sql;
  int32_t number;
  const char* description;
};

TEST(ConstraintTest, ViolationsSayWhatWasWrongAndStoreNothing) {
  // Each description names the columns and the table involved. Both directions of a foreign-key
  // failure share one message. The RAISE text from a trigger becomes the text of the invalid-value
  // description.
  const Violation cases[] = {
      {"INSERT INTO parent (code, amount) VALUES ('A', 1)", kDuplicateValue,
       "duplicate value: another record has the same code in parent"},
      {"INSERT INTO parent (id, code) VALUES (1, 'B')", kDuplicateValue,
       "duplicate value: another record has the same id in parent"},
      {"INSERT INTO pair VALUES ('x', 'y')", kDuplicateValue,
       "duplicate value: another record has the same a, b in pair"},
      {"INSERT INTO parent (code) VALUES (NULL)", kMissingValue,
       "missing value: code in parent must have a value"},
      {"INSERT INTO parent (code, amount) VALUES ('B', -1)", kRuleBroken,
       "invalid value: the rule amount_positive does not hold"},
      {"INSERT INTO child (parent_id) VALUES (99)", kBrokenReference,
       "broken reference: the record names a record that does not exist, or other records "
       "still name it"},
      {"DELETE FROM parent WHERE id = 1", kBrokenReference,
       "broken reference: the record names a record that does not exist, or other records "
       "still name it"},
      {"INSERT INTO child VALUES (13, 1)", kRuleBroken,
       "invalid value: the voucher is not balanced"},
  };
  TempDir dir;
  std::unique_ptr<Connection> db = CreateLedger(dir.File("c.db"), "test", kSchema);
  // Counts the rows in all three tables. The count must still be 3 after every case, which shows
  // that the refused change stored nothing.
  const auto total = [&] {
    std::unique_ptr<Statement> stmt = db->Prepare(
        "SELECT (SELECT count(*) FROM parent) + (SELECT count(*) FROM child) +"
        "  (SELECT count(*) FROM pair)");
    stmt->Step();
    return stmt->Column(0);
  };
  for (const Violation& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      // When Exec throws, Commit is never reached. The count check that follows expects the change
      // to be gone once the Transaction ends.
      Transaction transaction(*db);
      db->Exec(c.sql);
      transaction.Commit();
      ADD_FAILURE() << "stored";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.description(), c.description);
    }
    EXPECT_EQ(total(), Variant(3));
  }
}

// Exit codes of a child that inserts the shared key.
constexpr int kInserted = 0;
// Separate exit codes let the parent tell a clean duplicate refusal apart from any other failure.
constexpr int kRefusedAsDuplicate = 1;
constexpr int kOtherFailure = 2;

int InsertSharedKey(const std::string& path, int start_pipe) {
  try {
    std::unique_ptr<Connection> db = OpenLedger(path, kSchema);
    char go = 0;
    // read returns 0 only at end of file, which comes once every write end is closed. A byte or an
    // error instead means something went wrong. Blocking here keeps either child from inserting
    // before both exist.
    if (::read(start_pipe, &go, 1) != 0) return kOtherFailure;  // wait for the start
    Transaction transaction(*db);
    std::unique_ptr<Statement> stmt = db->Prepare("INSERT INTO parent (code) VALUES (?)");
    stmt->Bind(1, Variant("RACE"));
    stmt->Step();
    // Drops the statement before Commit, so the commit runs with no statement still open on this
    // connection.
    stmt.reset();
    transaction.Commit();
    return kInserted;
  } catch (const AutomationError& e) {
    // Only kDuplicateValue with the exact message about code in parent counts as the expected
    // loss. A busy, locked or other error ends as kOtherFailure.
    const bool clear =
        e.number() == kDuplicateValue &&
        e.description() == "duplicate value: another record has the same code in parent";
    return clear ? kRefusedAsDuplicate : kOtherFailure;
  } catch (...) {
    return kOtherFailure;
  }
}

TEST(ConstraintTest, TwoProcessesRaceForOneKeyAndExactlyOneWins) {
  TempDir dir;
  const std::string path = dir.File("race.db");
  // The ledger is created here and closed right away when the returned connection is discarded, so
  // the children only ever open an existing file.
  CreateLedger(path, "test", kSchema);

  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    // In the child: close this process's write end so end of file can arrive, then leave through
    // _exit, which skips the test framework's exit handlers.
    if (child == 0) {
      ::close(start[1]);
      ::_exit(InsertSharedKey(path, start[0]));
    }
  }
  ::close(start[0]);
  ::close(start[1]);  // both children start now

  std::vector<int> results;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    results.push_back(WEXITSTATUS(status));
  }
  // Sorting removes any dependence on which child won.
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<int>{kInserted, kRefusedAsDuplicate}));

  // Reopening confirms that only the winner's row was stored.
  std::unique_ptr<Connection> db = OpenLedger(path, kSchema);
  std::unique_ptr<Statement> stmt = db->Prepare("SELECT count(*) FROM parent WHERE code = 'RACE'");
  ASSERT_TRUE(stmt->Step());
  EXPECT_EQ(stmt->Column(0), Variant(1));
}

}  // namespace
}  // namespace qxcgl::store
