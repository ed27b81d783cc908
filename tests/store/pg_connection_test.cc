/*
 * Tests the PostgreSQL connection against a scratch database on a live server. It covers how
 * Variant values round-trip through server columns and how server types read back, and how ? marks
 * become numbered $n parameters. It also covers stepping and reset, nested transactions as
 * savepoints, how server errors map to store error numbers, lost connections, and retrying busy
 * writes. Each fixture test gets its own ScratchPgDatabase and one Connection on it, and the
 * helpers SelectOne, Count and Run prepare a statement on that connection and step it once.
 */
#include "store/pg_connection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <latch>
#include <limits>
#include <optional>
#include <thread>

#include "qxcgl/error.h"
#include "store/connection_text.h"
#include "store/errors.h"
#include "store/open_store.h"
#include "store/write_retry.h"
#include "support/pg_test_server.h"
#include "support/test_util.h"

// The tests that need a server read it from QXCGL_TEST_PG_HOST, _PORT,
// _USER and _PASSWORD (scripts/test_pg_server.sh writes them) and skip
// without them. Each test has a database of its own, dropped at the end.

namespace qxcgl::store {

using qxcgl::testing::ErrorOf;
namespace {

class PgConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Create returns false when no server is configured, and the test is then skipped with
    // location_ and db_ left unset. TearDown still runs, but resetting an empty db_ does nothing.
    if (!scratch_.Create("qxcgl_t")) GTEST_SKIP() << testing::kNoPgServer;
    location_ = scratch_.location();
    db_ = OpenPgConnection(location_);
  }

  // Closes the connection here rather than leaving it to the fixture's destructor.
  void TearDown() override { db_.reset(); }

  // Steps once and returns the first column of the first row. An empty result records a failure
  // through EXPECT_TRUE but does not stop the test.
  Variant SelectOne(const std::string& sql) {
    std::unique_ptr<Statement> stmt = db_->Prepare(sql);
    EXPECT_TRUE(stmt->Step());
    return stmt->Column(0);
  }

  // The table name is pasted straight into the SQL, so callers pass only the fixture's own table
  // names. count(*) reads back as a small integer and is widened by AsLong.
  int64_t Count(const std::string& table) {
    return SelectOne("SELECT count(*) FROM " + table).AsLong();
  }

  // Binds the values as parameters 1..n, in order, and steps once, ignoring whether a row came
  // back. Errors from Prepare, Bind or Step reach the caller, where the tests catch them with
  // ErrorOf or ErrorFrom.
  void Run(const std::string& sql, std::initializer_list<Variant> values = {}) {
    std::unique_ptr<Statement> stmt = db_->Prepare(sql);
    stmt->BindAll(std::span<const Variant>(values.begin(), values.size()));
    stmt->Step();
  }

  testing::ScratchPgDatabase scratch_;
  PgLocation location_;
  std::unique_ptr<Connection> db_;
};

// One case: a Variant bound into column `column`, and the Variant expected when that column is
// read back.
struct RoundTrip {
  const char* name;
  const char* column;
  Variant stored;
  Variant read;
};

TEST_F(PgConnectionTest, ValuesComeBackAsTheirStoredKind) {
  db_->Exec("CREATE TABLE t (i bigint, r double precision, s text, b bytea, n numeric)");
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Column letters map to the table's types: i is bigint, r is double precision, s is text, b is
  // bytea and n is numeric. Integers that fit 32 bits read back as int32, so Currency{12345} gives
  // int32 12345, while 5'000'000'000 is wider and reads as Decimal{5000000000, 0}. A Decimal is
  // {units, scale}: {5, 1} is 0.5 and {-123400, 4} is -12.34.
  const RoundTrip cases[] = {
      {"empty", "i", Variant(), Variant::Null()},
      {"null", "s", Variant::Null(), Variant::Null()},
      {"true", "i", Variant(true), Variant(int32_t{1})},
      {"false", "i", Variant(false), Variant(int32_t{0})},
      {"byte", "i", Variant(uint8_t{200}), Variant(int32_t{200})},
      {"integer", "i", Variant(int16_t{-5}), Variant(int32_t{-5})},
      {"long max", "i", Variant(std::numeric_limits<int32_t>::max()),
       Variant(std::numeric_limits<int32_t>::max())},
      {"long min", "i", Variant(std::numeric_limits<int32_t>::min()),
       Variant(std::numeric_limits<int32_t>::min())},
      {"currency", "i", Variant(Currency{12345}), Variant(int32_t{12345})},
      {"currency past 32 bits", "i", Variant(Currency{5'000'000'000}),
       Variant(Decimal{5'000'000'000, 0})},
      {"currency max", "i", Variant(Currency{kMax}), Variant(Decimal{kMax, 0})},
      {"currency min", "i", Variant(Currency{kMin}), Variant(Decimal{kMin, 0})},
      // A 64-bit count read back as a Decimal is written back whole.
      {"decimal count", "i", Variant(Decimal{kMax - 1, 0}), Variant(Decimal{kMax - 1, 0})},
      {"decimal fraction", "r", Variant(Decimal{5, 1}), Variant(0.5)},
      {"decimal exact", "n", Variant(Decimal{-123400, 4}), Variant(Decimal{-123400, 4})},
      {"single", "r", Variant(0.5f), Variant(0.5)},
      {"double", "r", Variant(-1.25), Variant(-1.25)},
      {"double without a short form", "r", Variant(0.1 + 0.2), Variant(0.1 + 0.2)},
      {"double large", "r", Variant(1.7976931348623157e308), Variant(1.7976931348623157e308)},
      {"date", "r", Variant(Date{38412.5}), Variant(38412.5)},
      {"date with time", "r", Variant(Date{45292.5123456789}), Variant(45292.5123456789)},
      {"empty text", "s", Variant(""), Variant("")},
      {"chinese text", "s", Variant("总账科目 'x' \"y\" ?"), Variant("总账科目 'x' \"y\" ?")},
      {"empty bytes", "b", Variant(std::vector<uint8_t>{}), Variant(std::vector<uint8_t>{})},
      {"bytes", "b", Variant(std::vector<uint8_t>{0x00, 0x01, 0xFF, 0x00, 0x7F}),
       Variant(std::vector<uint8_t>{0x00, 0x01, 0xFF, 0x00, 0x7F})},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the table so each case's SELECT sees only the row this case inserts.
    db_->Exec("DELETE FROM t");
    const std::string column = c.column;
    std::unique_ptr<Statement> insert = db_->Prepare("INSERT INTO t (" + column + ") VALUES (?)");
    insert->Bind(1, c.stored);
    // An INSERT yields no row, so a successful Step returns false.
    EXPECT_FALSE(insert->Step());
    EXPECT_EQ(SelectOne("SELECT " + column + " FROM t"), c.read);
    // Unstored, a value keeps the type it was sent as (a Decimal's is
    // numeric, read back exactly).
    std::unique_ptr<Statement> echo = db_->Prepare("SELECT ?");
    echo->Bind(1, c.stored);
    ASSERT_TRUE(echo->Step());
    // Apart from Decimals, the echo reads the same as the stored column does. For example, bool
    // true echoes as int32 1.
    EXPECT_EQ(echo->Column(0), c.stored.type() == VT::Decimal ? c.stored : c.read);
  }
}

TEST_F(PgConnectionTest, ServerTypesAreReadByTheirKind) {
  std::unique_ptr<Statement> stmt = db_->Prepare(
      "SELECT 7::int2, -8::int4, 3000000000::int8, true, false, 1.5::float4, 12.25::numeric, "
      "'v'::varchar, 'n'::name, 'c'::char(2), NULL::int4, '\\x00ff'::bytea, '2024-01-02'::date, "
      "'NaN'::float8");
  ASSERT_TRUE(stmt->Step());
  // int2 and int4 read as int32, while int8 3000000000 is above the int32 range and reads as
  // Decimal. bool reads as int32 1 or 0, float4 reads as double, and numeric 12.25 reads as
  // Decimal{1225, 2}. char(2) keeps its padding in "c ", and a date reads as its text.
  const Variant expected[] = {
      Variant(int32_t{7}),  Variant(int32_t{-8}), Variant(Decimal{3000000000, 0}),
      Variant(int32_t{1}),  Variant(int32_t{0}),  Variant(1.5),
      Variant(Decimal{1225, 2}), Variant("v"),    Variant("n"),
      Variant("c "),        Variant::Null(),      Variant(std::vector<uint8_t>{0x00, 0xFF}),
      Variant("2024-01-02"),
  };
  ASSERT_EQ(stmt->ColumnCount(), 14);
  // Only the first 13 columns are compared. The fourteenth is NaN, which is never equal to itself,
  // so it is checked apart by that very inequality.
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stmt->Column(i), expected[i]);
  }
  const Variant nan = stmt->Column(13);
  ASSERT_EQ(nan.type(), VT::Double);
  EXPECT_NE(nan.AsDouble(), nan.AsDouble());
  EXPECT_FALSE(stmt->Step());
}

// SUM of int8 gives numeric; it reads as the same SUM does on SQLite.
TEST_F(PgConnectionTest, NumericsReadExactlyWhereTheyFit) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Numerics that fit int32 read as int32, and whole numbers within int64 read as Decimal with
  // scale 0. 9223372036854775808, one past the int64 maximum, falls back to a double.
  // 922337203685477.58070 reads as Decimal{kMax, 4} because its trailing zero is dropped: at scale
  // 5 its units would pass the int64 maximum.
  const struct {
    const char* numeric;
    Variant read;
  } cases[] = {
      {"-7", Variant(int32_t{-7})},
      {"9007199254740993", Variant(Decimal{9007199254740993, 0})},
      {"9223372036854775807", Variant(Decimal{kMax, 0})},
      {"-9223372036854775808", Variant(Decimal{kMin, 0})},
      {"9223372036854775808", Variant(9223372036854775808.0)},
      {"-0.0001", Variant(Decimal{-1, 4})},
      {"90071992547409.9300", Variant(Decimal{900719925474099300, 4})},
      {"922337203685477.58070", Variant(Decimal{kMax, 4})},
      {"0.1234567890123456789", Variant(0.1234567890123456789)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numeric);
    EXPECT_EQ(SelectOne(std::string("SELECT ") + c.numeric + "::numeric"), c.read);
  }
  db_->Exec("CREATE TABLE n (v bigint); INSERT INTO n VALUES (9007199254740993), (10000)");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. The sum with 10000 is
  // 9007199254750993, and since the server's sum of bigint is numeric, it reads back as an exact
  // Decimal.
  EXPECT_EQ(SelectOne("SELECT sum(v) FROM n"), Variant(Decimal{9007199254750993, 0}));
}

TEST_F(PgConnectionTest, ValuesThatCannotBeStoredRaise13) {
  std::unique_ptr<Statement> stmt = db_->Prepare("SELECT ?");
  // Text with an embedded NUL, Nothing and Error values are all refused at Bind, before anything
  // is sent.
  EXPECT_EQ(ErrorOf([&] { stmt->Bind(1, Variant(std::string("a\0b", 3))); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { stmt->Bind(1, Variant::Nothing()); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { stmt->Bind(1, Variant::Error(5)); }), err::kTypeMismatch);
  // The statement has a single parameter, so index 2 is out of range and fails as a store failure
  // rather than a type mismatch.
  EXPECT_EQ(ErrorOf([&] { stmt->Bind(2, Variant(1)); }), kStoreFailure);
}

TEST(PgPlaceholderTest, MarksOutsideLiteralsBecomeNumberedParameters) {
  const struct {
    const char* sql;
    const char* rewritten;
    int parameters;
  } cases[] = {
      {"SELECT ?, ?", "SELECT $1, $2", 2},
      {"SELECT ?2, ?", "SELECT $2, $3", 3},
      {"SELECT ?1 + ?1", "SELECT $1 + $1", 1},
      {"SELECT '?', ?", "SELECT '?', $1", 1},
      {"SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1", 1},
      {"SELECT 'a\\' || ?", "SELECT 'a\\' || $1", 1},
      {"SELECT E'\\' ?' || ?", "SELECT E'\\' ?' || $1", 1},
      {"SELECT \"a?\"\"?\" FROM t WHERE x = ?", "SELECT \"a?\"\"?\" FROM t WHERE x = $1", 1},
      {"-- why?\nSELECT ?", "-- why?\nSELECT $1", 1},
      {"/* ? /* ? */ ? */ SELECT ?", "/* ? /* ? */ ? */ SELECT $1", 1},
      {"SELECT $$ ? $$, $q$ ?$$ $q$, ?", "SELECT $$ ? $$, $q$ ?$$ $q$, $1", 1},
      {"SELECT $1 + ?", "SELECT $1 + $1", 1},
      {"SELECT 1", "SELECT 1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const PgStatementText text = RewritePlaceholders(c.sql);
    EXPECT_EQ(text.sql, c.rewritten);
    EXPECT_EQ(text.parameters, c.parameters);
  }
  // Parameter numbers start at 1, so ?0 is refused.
  EXPECT_EQ(ErrorOf([] { RewritePlaceholders("SELECT ?0"); }), kStoreFailure);
}

TEST_F(PgConnectionTest, PlaceholdersAreBoundByNumber) {
  // This rewrites to $2 || '?' || $3 || $1, so binding a, b, c yields b, then the literal ?, then
  // c, then a: "b?ca".
  std::unique_ptr<Statement> stmt = db_->Prepare("SELECT ?2 || '?' || ? || ?1");
  stmt->BindAll(std::vector<Variant>{Variant("a"), Variant("b"), Variant("c")});
  ASSERT_TRUE(stmt->Step());
  EXPECT_EQ(stmt->Column(0), Variant("b?ca"));
}

TEST_F(PgConnectionTest, StatementsStepResetAndCountChanges) {
  db_->Exec("CREATE TABLE n (k integer PRIMARY KEY, v text)");
  std::unique_ptr<Statement> insert = db_->Prepare("INSERT INTO n (k, v) VALUES (?, ?)");
  for (int k = 1; k <= 3; ++k) {
    // Reset before each new set of bindings so the prepared INSERT runs again.
    insert->Reset();
    insert->BindAll(std::vector<Variant>{Variant(k), Variant("v" + std::to_string(k))});
    EXPECT_FALSE(insert->Step());
  }
  // Changes reports only the last statement's rows, here the third INSERT's single row.
  EXPECT_EQ(db_->Changes(), 1);
  Run("UPDATE n SET v = 'x' WHERE k >= ?", {Variant(2)});
  EXPECT_EQ(db_->Changes(), 2);
  SelectOne("SELECT count(*) FROM n");  // a query changes no rows
  EXPECT_EQ(db_->Changes(), 2);

  // The shape is known before the first row; a finished statement runs
  // again; Reset keeps the bindings.
  std::unique_ptr<Statement> select = db_->Prepare("SELECT k, v AS text FROM n WHERE k > ? ORDER BY k");
  select->Bind(1, Variant(1));
  ASSERT_EQ(select->ColumnCount(), 2);
  EXPECT_EQ(select->ColumnName(1), "text");
  // Once Step has returned false, the next Step starts the query over, so both passes see rows 2
  // and 3.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->Column(0), Variant(2));
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->Column(0), Variant(3));
    EXPECT_FALSE(select->Step());
  }
  // Stopping after one row and calling Reset restarts from the first row, with the bound 1 still
  // in effect.
  select->Step();
  select->Reset();
  ASSERT_TRUE(select->Step());
  EXPECT_EQ(select->Column(0), Variant(2));

  // Parameters are sent as int8 here and as text there: the statement is
  // prepared again for the other types.
  std::unique_ptr<Statement> echo = db_->Prepare("SELECT ?");
  echo->Bind(1, Variant(5));
  ASSERT_TRUE(echo->Step());
  EXPECT_EQ(echo->Column(0), Variant(5));
  echo->Reset();
  echo->Bind(1, Variant("five"));
  ASSERT_TRUE(echo->Step());
  EXPECT_EQ(echo->Column(0), Variant("five"));

  // LastInsertId is not supported on this connection and raises a store failure.
  EXPECT_EQ(ErrorOf([&] { db_->LastInsertId(); }), kStoreFailure);
  EXPECT_FALSE(db_->ReadOnly());
  // The name has the form user@host:port/database.
  EXPECT_EQ(db_->name(), location_.user + "@" + location_.host + ":" +
                             std::to_string(location_.port) + "/" + location_.database);
}

TEST_F(PgConnectionTest, TransactionsNestAsSavepoints) {
  db_->Exec("CREATE TABLE n (k integer PRIMARY KEY)");
  {
    Transaction outer(*db_);
    Run("INSERT INTO n VALUES (1)");
    {
      // Leaving this scope without Commit rolls back to the inner savepoint, removing row 2 but
      // keeping row 1.
      Transaction inner(*db_);
      Run("INSERT INTO n VALUES (2)");
    }  // rolled back: only the inner work goes
    {
      // A kRead inner transaction still accepts this INSERT, and its Commit keeps row 3.
      Transaction inner(*db_, TransactionMode::kRead);
      Run("INSERT INTO n VALUES (3)");
      inner.Commit();
    }
    // A failed statement undoes only itself; the transaction goes on.
    EXPECT_EQ(ErrorOf([&] { Run("INSERT INTO n VALUES (1)"); }), kDuplicateValue);
    Run("INSERT INTO n VALUES (4)");
    outer.Commit();
  }
  // Rows 1, 3 and 4 remain: 2 was rolled back and the duplicate 1 was undone on its own.
  EXPECT_EQ(SelectOne("SELECT string_agg(k::text, ',' ORDER BY k) FROM n"), Variant("1,3,4"));
  {
    // Leaving this scope without Commit undoes the DELETE, so all three rows stay.
    Transaction discarded(*db_, TransactionMode::kRead);
    Run("DELETE FROM n");
  }
  EXPECT_EQ(Count("n"), 3);
}

TEST_F(PgConnectionTest, FailedExecTextEndsTheTransaction) {
  db_->Exec("CREATE TABLE n (k integer PRIMARY KEY)");
  {
    Transaction transaction(*db_);
    Run("INSERT INTO n VALUES (1)");
    // Unlike a single failed statement, which undoes only itself, a failure inside a
    // multi-statement Exec text ends the whole enclosing transaction.
    EXPECT_EQ(ErrorOf([&] { db_->Exec("INSERT INTO n VALUES (2); INSERT INTO n VALUES (1)"); }),
              kDuplicateValue);
    const AutomationError e = testing::ErrorFrom([&] { Run("INSERT INTO n VALUES (3)"); });
    EXPECT_EQ(e.number(), kStoreFailure);
    EXPECT_NE(e.description().find("an earlier error ended the transaction"), std::string::npos)
        << e.description();
    // Commit also fails, and leaving the scope discards row 1 as well, so the table ends up empty.
    EXPECT_EQ(ErrorOf([&] { transaction.Commit(); }), kStoreFailure);
  }
  EXPECT_EQ(Count("n"), 0);
}

TEST_F(PgConnectionTest, SchemaVersionIsKeptInTheDatabase) {
  EXPECT_EQ(db_->SchemaVersion(), 0);
  db_->SetSchemaVersion(3);
  {
    Transaction transaction(*db_);
    // A version set inside a transaction is rolled back with it.
    db_->SetSchemaVersion(7);
    EXPECT_EQ(db_->SchemaVersion(), 7);
  }
  EXPECT_EQ(db_->SchemaVersion(), 3);
  // A fresh connection reads the same version, so the value lives in the database rather than in
  // the connection object.
  EXPECT_EQ(OpenPgConnection(location_)->SchemaVersion(), 3);
}

TEST_F(PgConnectionTest, BrokenRulesRaiseTheStoreErrors) {
  db_->Exec(
      "CREATE TABLE parent (id integer PRIMARY KEY);"
      "CREATE TABLE child (id integer PRIMARY KEY, code text UNIQUE, name text NOT NULL,"
      "  parent_id integer REFERENCES parent, qty integer CONSTRAINT qty_positive CHECK (qty > 0));"
      "INSERT INTO parent VALUES (1);"
      "INSERT INTO child VALUES (1, 'A', 'a', 1, 1)");
  const struct {
    const char* sql;
    int32_t number;
    const char* description;
  } cases[] = {
      {"INSERT INTO child VALUES (2, 'A', 'b', 1, 1)", kDuplicateValue,
       "duplicate value: another record has the same code in child"},
      {"INSERT INTO child VALUES (1, 'B', 'b', 1, 1)", kDuplicateValue,
       "duplicate value: another record has the same id in child"},
      {"INSERT INTO child VALUES (2, 'B', 'b', 9, 1)", kBrokenReference, nullptr},
      {"DELETE FROM parent", kBrokenReference, nullptr},
      {"INSERT INTO child VALUES (2, 'B', NULL, 1, 1)", kMissingValue,
       "missing value: name in child must have a value"},
      {"UPDATE child SET qty = 0", kRuleBroken, "invalid value: the rule qty_positive does not hold"},
      {"DO $$ BEGIN RAISE EXCEPTION 'the period is closed'; END $$", kRuleBroken,
       "invalid value: the period is closed"},
      {"SELECT nothing FROM nowhere", kStoreFailure, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const AutomationError e = testing::ErrorFrom([&] { Run(c.sql); });
    EXPECT_EQ(e.number(), c.number);
    if (c.description != nullptr) {
      EXPECT_EQ(e.description(), c.description);
    }
  }
  // No failed write changed anything, so only the seeded rows remain.
  EXPECT_EQ(Count("child"), 1);
  EXPECT_EQ(Count("parent"), 1);
}

TEST_F(PgConnectionTest, AConflictingWriteInASnapshotRaisesBusy) {
  db_->Exec("CREATE TABLE n (k integer PRIMARY KEY, v integer); INSERT INTO n VALUES (1, 0)");
  std::unique_ptr<Connection> other = OpenPgConnection(location_);
  // The kRead transaction reads v = 0 and then keeps that snapshot.
  Transaction snapshot(*db_, TransactionMode::kRead);
  EXPECT_EQ(SelectOne("SELECT v FROM n"), Variant(0));
  // The other connection commits an update outside any Transaction of its own.
  other->Exec("UPDATE n SET v = 1");
  // Updating the same row from the older snapshot collides with that committed change and is
  // reported as busy, telling the caller to run it again.
  const AutomationError e = testing::ErrorFrom([&] { Run("UPDATE n SET v = 2"); });
  EXPECT_EQ(e.number(), kStoreBusy);
  EXPECT_NE(e.description().find("run it again"), std::string::npos) << e.description();
}

TEST_F(PgConnectionTest, ALostConnectionIsReportedAndTheNextCallReconnects) {
  db_->Exec("CREATE TABLE n (k integer PRIMARY KEY)");
  // Reads the server process id of db_'s own session and ends that session from the scratch admin
  // connection, waiting up to 10000 ms. The result is bool true, which reads back as int32 1.
  auto terminate = [&] {
    const Variant pid = SelectOne("SELECT pg_backend_pid()");
    std::unique_ptr<Statement> kill = scratch_.admin().Prepare("SELECT pg_terminate_backend(?::integer, 10000)");
    kill->Bind(1, pid);
    ASSERT_TRUE(kill->Step());
    ASSERT_EQ(kill->Column(0), Variant(1));
  };
  {
    Transaction transaction(*db_);
    Run("INSERT INTO n VALUES (1)");
    terminate();
    const AutomationError e = testing::ErrorFrom([&] { Run("INSERT INTO n VALUES (2)"); });
    EXPECT_EQ(e.number(), kStoreFailure);
    // Inside a transaction, the message also says the transaction was rolled back.
    EXPECT_EQ(e.description(),
              "the connection to the ledger server was lost; the transaction was rolled back: " +
                  db_->name());
    // The transaction is gone: its statements keep failing, rather than
    // running outside it.
    EXPECT_EQ(ErrorOf([&] { Run("INSERT INTO n VALUES (3)"); }), kStoreFailure);
  }
  // Row 1 went with the lost transaction, and the following INSERT reconnects and works.
  EXPECT_EQ(Count("n"), 0);
  Run("INSERT INTO n VALUES (4)");
  EXPECT_EQ(Count("n"), 1);

  // Outside a transaction: the statement fails, the next one works.
  terminate();
  const AutomationError e = testing::ErrorFrom([&] { Count("n"); });
  // Outside a transaction, the message has no rollback clause, and the very next call succeeds on
  // a new connection.
  EXPECT_EQ(e.description(), "the connection to the ledger server was lost: " + db_->name());
  EXPECT_EQ(Count("n"), 1);
}

TEST_F(PgConnectionTest, AConnectionTextOpensTheServersDatabase) {
  // The connection text carries the same location as location_, and OpenStore must open the same
  // database under the same name.
  std::string text = "Provider=PostgreSQL;Data Source=" + location_.host + ":" +
                     std::to_string(location_.port) + ";Initial catalog=" + location_.database +
                     ";User ID=" + location_.user;
  // Braces around the password keep any ; it contains from being read as a separator.
  if (location_.password) text += ";Password={" + *location_.password + "}";
  std::unique_ptr<Connection> opened = OpenStore(LocateAnyStore(text));
  EXPECT_EQ(opened->name(), db_->name());
  std::unique_ptr<Statement> stmt = opened->Prepare("SELECT current_database()");
  ASSERT_TRUE(stmt->Step());
  EXPECT_EQ(stmt->Column(0), Variant(location_.database));
}

TEST(PgOpenTest, RefusedConnectionsNameTheServerButNotThePassword) {
  const std::optional<PgLocation> server = testing::TestPgServer();
  if (!server) GTEST_SKIP() << "no test PostgreSQL server: QXCGL_TEST_PG_* are unset";
  // The secret contains a ;, and every case checks that it never appears in the error text.
  const std::string secret = "Secret-Pa55;word";
  PgLocation wrong_password = *server;
  wrong_password.password = secret;
  PgLocation unknown_database = *server;
  unknown_database.database = "qxcgl_no_such_database";
  PgLocation closed_port = *server;
  // Nothing is expected to listen on port 1, so the connection is refused.
  closed_port.port = 1;
  closed_port.password = secret;
  const struct {
    const char* name;
    PgLocation location;
    const char* reason;
  } cases[] = {
      {"wrong password", wrong_password, "password authentication failed"},
      {"unknown database", unknown_database, "does not exist"},
      {"closed port", closed_port, "Connection refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AutomationError e = testing::ErrorFrom([&] { OpenPgConnection(c.location); });
    EXPECT_EQ(e.number(), kStoreFailure);
    const std::string& text = e.description();
    const std::string expected_start = "cannot connect to the ledger database " +
                                       c.location.database + " on " + c.location.host + ":" +
                                       std::to_string(c.location.port) + " as user " +
                                       c.location.user + ": ";
    // rfind with position 0 matches only at the start, so this checks that the message begins with
    // the database, host, port and user.
    EXPECT_EQ(text.rfind(expected_start, 0), 0u) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
    if (server->password) {
      EXPECT_EQ(text.find(*server->password), std::string::npos) << text;
    }
    // The error text stays on a single line.
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  }
}


TEST_F(PgConnectionTest, WritesThatDeadlockRunAgainAndBothLand) {
  db_->Exec("CREATE TABLE n (k integer PRIMARY KEY, v integer); INSERT INTO n VALUES (1, 0), (2, 0)");
  // Each writer changes its own row, waits until the other has too, then
  // changes the other's: on their first attempt the server ends one of
  // them as a deadlock.
  std::latch both_hold_a_row(2);
  auto writer = [&](int first, int second, std::string& failure) {
    std::unique_ptr<Connection> connection = OpenPgConnection(location_);
    int attempts = 0;
    try {
      RetryWhenBusy(*connection, [&] {
        Transaction transaction(*connection);
        auto add = connection->Prepare("UPDATE n SET v = v + 1 WHERE k = ?");
        add->Bind(1, Variant(first));
        add->Step();
        // Only the first attempt waits at the latch. On a retry, the other writer may already have
        // finished and will never arrive again.
        if (++attempts == 1) both_hold_a_row.arrive_and_wait();
        add->Reset();
        add->Bind(1, Variant(second));
        add->Step();
        transaction.Commit();
      });
    } catch (const AutomationError& e) {
      // A failure that survives the retries is kept as text, so the main thread can check it once
      // both threads have joined.
      failure = e.info().description;
    }
  };
  std::string failures[2];
  std::thread one(writer, 1, 2, std::ref(failures[0]));
  std::thread two(writer, 2, 1, std::ref(failures[1]));
  one.join();
  two.join();
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");
  // Each writer adds 1 to both rows in a single transaction, so two landed writers make the sum 4.
  EXPECT_EQ(SelectOne("SELECT CAST(sum(v) AS integer) FROM n"), Variant(4));
}

TEST_F(PgConnectionTest, OnlyAWholeTransactionThatCollidedRunsAgain) {
  // Runs a body that raises `raised` on every attempt and counts how many times RetryWhenBusy ran
  // it. ErrorOf swallows the final error.
  const auto attempts_of = [&](int32_t raised, bool inside_outer) {
    int attempts = 0;
    std::optional<Transaction> outer;
    if (inside_outer) outer.emplace(*db_);
    ErrorOf([&] { RetryWhenBusy(*db_, [&] { ++attempts; Raise(raised, "collided"); }); });
    return attempts;
  };
  EXPECT_EQ(attempts_of(kStoreBusy, false), kWriteAttempts);
  // Inside an outer transaction the body runs once, because only a whole transaction is run again.
  EXPECT_EQ(attempts_of(kStoreBusy, true), 1);
  EXPECT_EQ(attempts_of(kStoreFailure, false), 1);
  EXPECT_EQ(attempts_of(kDuplicateValue, false), 1);
}

}  // namespace
}  // namespace qxcgl::store
