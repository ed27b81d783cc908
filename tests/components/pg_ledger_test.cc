// Ledgers in a PostgreSQL database with the real schema: creating and
// opening them, the errors for what is no ledger, and the dialect of the
// schema (64-bit counts, case-insensitive numbers, column names spelled
// as in the SQL). The tests need the throwaway server that
// scripts/test_pg_server.sh starts (QXCGL_TEST_PG_*) and skip without it;
// each makes a database of its own and drops it at the end.
#include "store/pg_ledger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "os/fake_env.h"
#include "qxcgl/convert.h"
#include "qxcgl/create.h"
#include "qxcgl/dictionary.h"
#include "qxcgl/error.h"
#include "qxcgl/recordset.h"
#include "store/errors.h"
#include "store/pool.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/register_data.h"
#include "support/pg_test_server.h"
#include "support/test_util.h"

namespace qxcgl::data {
namespace {

using store::Connection;
using store::PgLocation;
using store::Statement;

// The PostgreSQL forms are derived from the released SQLite texts; none
// may keep what only SQLite understands.
TEST(LedgerMigrationsTest, EveryMigrationHasAPostgresFormInPostgresTerms) {
  // Words a PostgreSQL form must not contain. The two indented entries catch a column line that
  // ends right after the name, that is, a column declared without a type.
  const char* sqlite_only[] = {"INTEGER", "REAL", "strftime", "randomblob", "hex(", "  FValue,",
                               "  FData,"};
  for (const store::Migration& migration : LedgerMigrations()) {
    SCOPED_TRACE(migration.version);
    // Every migration needs a PostgreSQL form. An empty one would pass the word checks below
    // trivially.
    ASSERT_FALSE(migration.PostgresSql().empty());
    for (const char* word : sqlite_only) {
      EXPECT_EQ(migration.PostgresSql().find(word), std::string_view::npos) << word;
    }
  }
  // The first migration creates the nocase collation that the COLLATE NOCASE lookups in later
  // tests depend on.
  EXPECT_NE(LedgerMigrations()[0].PostgresSql().find("CREATE COLLATION nocase"), std::string_view::npos);
}

TEST(CollectSpellingsTest, KeepsTheFirstCapitalisedSpellingOfEachName) {
  // Keywords are never taken as names, which is why "select", "from" and "as" must stay absent.
  const std::unordered_set<std::string> keywords = {"select", "from", "as", "default"};
  struct Case {
    const char* sql;
    std::vector<std::pair<std::string, std::string>> found;
    std::vector<std::string> absent;
  };
  // The alias "a" is lower case only, so it is not kept. Of FNumber, FNUMBER and fnumber, the
  // first wins. Literals, quoted names, comments and the digits after a parameter or exponent
  // ("X", "E5") are not names.
  const Case cases[] = {
      {"SELECT FNumber, a.FName AS TheName FROM t_Account a",
       {{"fnumber", "FNumber"}, {"fname", "FName"}, {"thename", "TheName"}, {"t_account", "t_Account"}},
       {"select", "from", "as", "a"}},
      {"SELECT FNumber, FNUMBER, fnumber FROM t", {{"fnumber", "FNumber"}}, {}},
      {"SELECT 'FInLiteral', \"FQuoted\" -- FInComment\n, 1 AS \"Default\" /* FBlock */ FROM t",
       {}, {"finliteral", "fquoted", "fincomment", "fblock", "default"}},
      {"SELECT ?1, ?2X, 3E5 FROM t", {}, {"x", "e5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::unordered_map<std::string, std::string> spellings;
    store::CollectSpellings(c.sql, keywords, spellings);
    // operator[] would insert an empty entry for a missing key, but that only happens for keys the
    // case expects to find.
    for (const auto& [lower, spelling] : c.found) EXPECT_EQ(spellings[lower], spelling) << lower;
    for (const std::string& lower : c.absent) EXPECT_FALSE(spellings.contains(lower)) << lower;
  }
}

class PgLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own scratch database. Without a reachable test server the test is
    // skipped, not failed.
    if (!scratch_.Create("qxcgl_l")) GTEST_SKIP() << testing::kNoPgServer;
    location_ = scratch_.location();
  }

  // Idle pooled connections go before the database does.
  void TearDown() override { store::ConnectionPool::Instance().CloseIdle(); }

  // Makes a new ledger with the catalog name "Books" and the full migration list.
  std::unique_ptr<Connection> Create() {
    return store::CreatePgLedger(location_, "Books", LedgerMigrations());
  }
  // Opens an existing ledger and applies only the migrations it lacks.
  std::unique_ptr<Connection> Open() { return store::OpenPgLedger(location_, LedgerMigrations()); }

  // Returns the first column of the first row, for the count and single-value checks.
  static Variant SelectOne(Connection& db, const std::string& sql) {
    std::unique_ptr<Statement> stmt = db.Prepare(sql);
    EXPECT_TRUE(stmt->Step()) << sql;
    return stmt->Column(0);
  }
  // Steps once and ignores any result, for statements whose effect is checked afterwards.
  static void Run(Connection& db, const std::string& sql) { db.Prepare(sql)->Step(); }

  // The location's name as the store formats it, so the expected messages match exactly.
  std::string LedgerName() const { return store::PgLedgerName(location_); }

  testing::ScratchPgDatabase scratch_;
  PgLocation location_;
};

TEST_F(PgLedgerTest, CreatingAppliesTheWholeSchemaAndOpeningAgainAppliesNothing) {
  const int latest = LedgerMigrations().back().version;
  {
    std::unique_ptr<Connection> db = Create();
    EXPECT_EQ(db->SchemaVersion(), latest);
    // The catalog setting holds the name given to Create.
    EXPECT_EQ(store::ReadLedgerSetting(*db, store::kCatalogSetting), "Books");
    // The seeded rows are there, and the ledger has its identity.
    EXPECT_EQ(SelectOne(*db, "SELECT count(*) FROM t_Currency"), Variant(4));
    EXPECT_EQ(SelectOne(*db, "SELECT count(*) FROM t_MeasureUnit"), Variant(7));
    const std::optional<std::string> id = store::ReadLedgerSetting(*db, schema::kLedgerIdSetting);
    ASSERT_TRUE(id.has_value());
    // 36 characters, the length of a UUID in its hyphenated text form.
    EXPECT_EQ(id->size(), 36u);
    // The seeds leave three unit groups, so this row makes four. Four after reopening proves the
    // seeds were not run again.
    Run(*db, "INSERT INTO t_UnitGroup (FUnitGroupID, FNumber, FName) VALUES (9, '09', 'x')");
  }
  std::unique_ptr<Connection> db = Open();
  EXPECT_EQ(db->SchemaVersion(), latest);
  // Nothing ran again: the row written after creation is still there and
  // the seeds are not doubled.
  EXPECT_EQ(SelectOne(*db, "SELECT count(*) FROM t_UnitGroup"), Variant(4));
  EXPECT_EQ(SelectOne(*db, "SELECT count(*) FROM t_Currency"), Variant(4));
}

TEST_F(PgLedgerTest, CreatingRefusesADatabaseThatHoldsTables) {
  {
    std::unique_ptr<Connection> db = store::OpenPgConnection(location_);
    // A table of any other program is enough to make the database count as not empty.
    db->Exec("CREATE TABLE customers (id bigint)");
  }
  // Refused with the database's name, so the user sees which database held tables.
  const AutomationError e = testing::ErrorFrom([&] { Create(); });
  EXPECT_EQ(e.number(), err::kInvalidCall);
  EXPECT_EQ(e.info().description, "the database is not empty: " + LedgerName());
}

TEST_F(PgLedgerTest, OpeningRefusesWhatIsNoLedger) {
  struct Case {
    const char* name;
    const char* setup;  // run in the database before opening
    int number;
    std::string message;
  };
  // The first three fail as not a ledger. Only a database carrying the right format marker but no
  // version counts as a damaged ledger.
  const Case cases[] = {
      {"an empty database", "", err::kInvalidCall, "not a ledger: " + LedgerName()},
      {"another program's tables", "CREATE TABLE customers (id bigint)", err::kInvalidCall,
       "not a ledger: " + LedgerName()},
      {"a settings table of another format",
       "CREATE TABLE qxcgl_ledger (name text PRIMARY KEY, value text NOT NULL);"
       "INSERT INTO qxcgl_ledger VALUES ('format', 'something else')",
       err::kInvalidCall, "not a ledger: " + LedgerName()},
      {"a marked ledger whose version is lost",
       "CREATE TABLE qxcgl_ledger (name text PRIMARY KEY, value text NOT NULL);"
       "INSERT INTO qxcgl_ledger VALUES ('format', 'QXCGL ledger');"
       "CREATE TABLE t_Account (FAccountID bigint)",
       store::kStoreDamaged, "the schema version of the ledger is lost: " + LedgerName()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::unique_ptr<Connection> db = store::OpenPgConnection(location_);
      // Drops and recreates the public schema, so each case starts from an empty database whatever
      // the previous one left.
      db->Exec("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
      if (*c.setup != '\0') db->Exec(c.setup);
    }
    const AutomationError e = testing::ErrorFrom([&] { Open(); });
    EXPECT_EQ(e.number(), c.number);
    EXPECT_EQ(e.info().description, c.message);
  }
}

TEST_F(PgLedgerTest, OpeningRefusesALedgerOfANewerSchemaVersion) {
  const int latest = LedgerMigrations().back().version;
  // The connection is closed at the end of the statement, leaving a ledger that claims one version
  // more than this build knows.
  Create()->SetSchemaVersion(latest + 1);
  const AutomationError e = testing::ErrorFrom([&] { Open(); });
  EXPECT_EQ(e.number(), store::kStoreFailure);
  EXPECT_NE(e.info().description.find("schema version " + std::to_string(latest + 1)),
            std::string::npos)
      << e.info().description;
}

TEST_F(PgLedgerTest, AWrongPasswordGivesTheConnectionsErrorWithoutThePassword) {
  Create();
  // A wrong password makes the connection itself fail. The message must say so without echoing the
  // password.
  location_.password = "not-the-password-42";
  const AutomationError e = testing::ErrorFrom([&] { Open(); });
  EXPECT_EQ(e.number(), store::kStoreFailure);
  EXPECT_NE(e.info().description.find("cannot connect to the ledger database"), std::string::npos)
      << e.info().description;
  EXPECT_EQ(e.info().description.find("not-the-password-42"), std::string::npos);
}

TEST_F(PgLedgerTest, ColumnNamesComeBackSpelledAsInTheSql) {
  Create();
  // The open connection takes the schema's spellings from the migrations without running them
  // again.
  std::unique_ptr<Connection> db = Open();  // learns the schema without running it
  struct Case {
    const char* sql;
    std::vector<std::string> names;  // the first ones
  };
  // PostgreSQL folds unquoted names to lower case, so the store restores the spelling from the
  // statement or else from the schema. The "*" cases can only be named from the schema and view
  // texts.
  const Case cases[] = {
      {"SELECT FNumber FROM t_Account", {"FNumber"}},
      {"SELECT FAccountID, FintRate, UUID FROM t_Account", {"FAccountID", "FintRate", "UUID"}},
      {"SELECT * FROM v_Account", {"FAccountID", "FNumber", "FName", "FFullName"}},
      {"SELECT * FROM v_StockPlace", {"FSPID", "FSPGroupID", "FNumber"}},
      // The statement's spelling comes first; one in lower case only
      // gives way to the schema's.
      {"SELECT a.FNumber AS TheNumber, a.fname FROM t_Account a", {"TheNumber", "FName"}},
      {"SELECT FNUMBER, fnumber AS my_alias FROM t_Account", {"FNUMBER", "my_alias"}},
      {"SELECT 1 AS \"Default\", 2 AS \"lower\"", {"Default", "lower"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::unique_ptr<Statement> stmt = db->Prepare(c.sql);
    ASSERT_GE(stmt->ColumnCount(), static_cast<int>(c.names.size()));
    // Only the leading columns are checked, so adding columns to a view does not break the test.
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(stmt->ColumnName(static_cast<int>(i)), c.names[i]);
    }
  }
  // The view's last column, which only the view's own text names.
  std::unique_ptr<Statement> view = db->Prepare("SELECT * FROM v_StockPlace");
  // The view's last column comes back as "Default", the one spelling that only the view's own text
  // gives.
  EXPECT_EQ(view->ColumnName(view->ColumnCount() - 1), "Default");
}

TEST_F(PgLedgerTest, QuotedSchemaNamesAndSkippedParametersWorkAsOnSqlite) {
  std::unique_ptr<Connection> db = Create();
  Run(*db, "INSERT INTO t_Account (FAccountID, FNumber) VALUES (1, '1001'), (2, '1002')");
  // The components quote the schema's names as the schema spells them,
  // and may leave a parameter number out of the text.
  std::unique_ptr<Statement> stmt = db->Prepare(
      "SELECT \"FAccountID\", \"fnumber\" FROM \"t_Account\" WHERE \"FNumber\" >= ?1 AND FNumber < ?3");
  stmt->Bind(1, Variant("1000"));
  stmt->Bind(2, Variant::Null());
  stmt->Bind(3, Variant("1002"));
  ASSERT_TRUE(stmt->Step());
  EXPECT_EQ(stmt->Column(0), Variant(1));
  EXPECT_EQ(stmt->ColumnName(0), "FAccountID");
  // The quoted lower-case "fnumber" comes back in the schema's spelling.
  EXPECT_EQ(stmt->ColumnName(1), "FNumber");
  EXPECT_FALSE(stmt->Step());
}

TEST_F(PgLedgerTest, NumbersUniqueWithoutRegardToCaseStaySo) {
  std::unique_ptr<Connection> db = Create();
  // A column declared COLLATE NOCASE refuses a number that differs only
  // in case, as on SQLite; one that differs otherwise is taken.
  Run(*db, "INSERT INTO t_ItemClass (FItemClassID, FNumber, FName) VALUES (3001, 'Cust', 'a')");
  const AutomationError e = testing::ErrorFrom([&] {
    // 'CUST' differs from 'Cust' only in case, so the unique number is refused as a duplicate.
    Run(*db, "INSERT INTO t_ItemClass (FItemClassID, FNumber, FName) VALUES (3002, 'CUST', 'b')");
  });
  EXPECT_EQ(e.number(), store::kDuplicateValue) << e.info().description;
  // 'Cust2' differs by more than case, so it is accepted.
  Run(*db, "INSERT INTO t_ItemClass (FItemClassID, FNumber, FName) VALUES (3003, 'Cust2', 'c')");
  // The components' lookups compare without regard to case.
  std::unique_ptr<Statement> find =
      db->Prepare("SELECT FItemClassID FROM t_ItemClass WHERE FNumber = ? COLLATE NOCASE");
  // "cUsT" finds 3001, not 3003, whose number is longer.
  find->Bind(1, Variant("cUsT"));
  ASSERT_TRUE(find->Step());
  EXPECT_EQ(find->Column(0), Variant(3001));
  // An account number is compared the same way through its index.
  Run(*db, "INSERT INTO t_Account (FAccountID, FNumber) VALUES (1, 'AbC')");
  EXPECT_EQ(SelectOne(*db, "SELECT count(*) FROM t_Account WHERE FNumber = 'abc' COLLATE NOCASE"),
            Variant(1));
}

TEST_F(PgLedgerTest, CountsAndIdentifiersKeep64Bits) {
  std::unique_ptr<Connection> db = Create();
  // 2³¹ + 12345 = 2147495993, which is too big for a signed 32-bit integer.
  constexpr int64_t kBig = (int64_t{1} << 31) + 12345;  // past what 32 bits hold
  Run(*db, "INSERT INTO t_Account (FAccountID, FNumber) VALUES (1, '1001')");
  std::unique_ptr<Statement> insert = db->Prepare(
      "INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FCurrencyID, FDebit, FCredit) "
      "VALUES (2026, 1, 1, 1, ?, ?)");
  // Written as Currency values and read back as Decimal values with the same integer, so no 32-bit
  // step truncates them, not even the negative one.
  insert->Bind(1, Variant(Currency{kBig}));
  insert->Bind(2, Variant(Currency{-kBig}));
  insert->Step();
  std::unique_ptr<Statement> read = db->Prepare("SELECT FDebit, FCredit FROM t_Balance");
  ASSERT_TRUE(read->Step());
  EXPECT_EQ(read->Column(0), Variant(Decimal{kBig, 0}));
  EXPECT_EQ(read->Column(1), Variant(Decimal{-kBig, 0}));
  // Reals are doubles, not 4-byte floats.
  Run(*db, "UPDATE t_Currency SET FExchangeRate = 7.123456789012 WHERE FCurrencyID = 2");
  EXPECT_EQ(SelectOne(*db, "SELECT FExchangeRate FROM t_Currency WHERE FCurrencyID = 2"),
            Variant(7.123456789012));
}

TEST_F(PgLedgerTest, UntypedColumnsTakeWhatTheComponentsStore) {
  std::unique_ptr<Connection> db = Create();
  Run(*db, "INSERT INTO t_ItemClass (FItemClassID, FNumber) VALUES (3001, '01')");
  Run(*db, "INSERT INTO t_Item (FItemID, FItemClassID, FNumber) VALUES (1, 3001, 'C1')");
  // A custom property value is kept as its exact text, whatever its kind.
  struct Case {
    int prop;
    Variant stored;
    Variant read;
  };
  // Each value reads back as the text it was stored as. The double 0.1 + 0.2 keeps all its digits,
  // and the Date comes back as its serial number.
  const Case cases[] = {
      {1, Variant("华北"), Variant("华北")},
      {2, Variant(int32_t{42}), Variant("42")},
      {3, Variant(0.1 + 0.2), Variant("0.30000000000000004")},
      {4, Variant(Date{45292.5}), Variant("45292.5")},
  };
  std::unique_ptr<Statement> insert =
      db->Prepare("INSERT INTO t_ItemValue (FItemID, FPropID, FValue) VALUES (1, ?, ?)");
  std::unique_ptr<Statement> read =
      db->Prepare("SELECT FValue FROM t_ItemValue WHERE FItemID = 1 AND FPropID = ?");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    // Both statements are reused, so each case resets them before binding again.
    insert->Reset();
    insert->Bind(1, Variant(c.prop));
    insert->Bind(2, c.stored);
    insert->Step();
    read->Reset();
    read->Bind(1, Variant(c.prop));
    ASSERT_TRUE(read->Step());
    EXPECT_EQ(read->Column(0), c.read);
  }
  // A note's layout data is bytes.
  const std::vector<uint8_t> layout = {0x00, 0x01, 0xFF, 0x7F};
  std::unique_ptr<Statement> note =
      db->Prepare("INSERT INTO t_Note (FNoteID, FName, FData) VALUES (1, 'n', ?)");
  note->Bind(1, Variant(layout));
  note->Step();
  EXPECT_EQ(SelectOne(*db, "SELECT FData FROM t_Note"), Variant(layout));
}

// The account components, called late-bound as the library calls them,
// on a ledger that a PostgreSQL props string names.
class PgAccountComponentsTest : public PgLedgerTest {
 protected:
  void SetUp() override {
    PgLedgerTest::SetUp();
    // Stops when the base SetUp skipped for lack of a server. Otherwise the ledger would be
    // created on no database.
    if (IsSkipped()) return;
    // Points the state directory and the local database into the test's temporary directory, so
    // the components write nothing outside it.
    env_.SetSetting("XDG_STATE_HOME", dir_.File("state"));
    env_.SetSetting("QXCGL_LOCALDB", dir_.File("local/local.db"));
    RegisterDataComponents();
    Create();
    // Builds a props string naming the scratch database, with the password appended only when the
    // server needs one.
    props_ = "Provider=PostgreSQL;Data Source=" + location_.host + ":" +
             std::to_string(location_.port) + ";Initial catalog=" + location_.database +
             ";User ID=" + location_.user;
    if (location_.password) props_ += ";Password=" + *location_.password;
  }

  static Variant Component(const char* prog_id) { return Variant(CreateObject(prog_id)); }
  static DictionaryPtr Record(std::initializer_list<std::pair<std::string, Variant>> fields) {
    DictionaryPtr record = Dictionary::New();
    for (const auto& [key, value] : fields) record->SetItem(key, value);
    return record;
  }
  int32_t CreateAccount(const DictionaryPtr& record) {
    return CLng(Call(Component("QXSGLAccount.AccountUpdate"), "Create", {props_, Variant(record)}));
  }
  // The ID goes by reference. A deleted account gives a null dictionary, which the delete test
  // checks.
  DictionaryPtr Detail(int32_t id) {
    Variant account(id);
    return ObjectAs<Dictionary>(
        Call(Component("QXSGLAccount.AccountInfo"), "GetDetail", {props_, ByRef(account)}));
  }
  // The late-bound GetList here takes seven arguments, with the fifth omitted. Results are sorted
  // by number, so comparisons need no sorting.
  std::vector<std::string> ListedNumbers(const std::string& filter) {
    Variant options(0), filter_text(filter), sort_text("FNumber"), authority(3);
    Variant parameters(Dictionary::New());
    RecordsetPtr rs = ObjectAs<Recordset>(Call(
        Component("QXSGLAccount.AccountInfo"), "GetList",
        {props_, ByRef(options), ByRef(filter_text), ByRef(sort_text), Omitted(), ByRef(authority),
         ByRef(parameters)}));
    std::vector<std::string> numbers;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) numbers.push_back(CStr(rs->Field("FNumber")));
    return numbers;
  }

  qxcgl::testing::TempDir dir_;
  // Must be declared before scoped_env_, which holds it in effect for the test's lifetime; members
  // are built in declaration order.
  os::FakeEnv env_;
  os::ScopedEnv scoped_env_{env_};
  std::string props_;
};

// The read components on accounts written by SQL.
TEST_F(PgAccountComponentsTest, ReadComponentsListAndReadAccounts) {
  // The accounts are written by SQL, so the read components see rows that no write component
  // prepared.
  Open()->Exec(
      "INSERT INTO t_Account (FAccountID, FNumber, FName, FFullName, FDetail, FRootID) VALUES "
      "(1, '1001', '库存现金', '库存现金', 1, 1), (2, '1002', '银行存款', '银行存款', 0, 2);"
      "INSERT INTO t_Account (FAccountID, FNumber, FName, FFullName, FLevel, FParentID, FRootID, "
      "FCurrencyID) VALUES (3, '100201', '工商银行', '银行存款_工商银行', 2, 2, 2, 2)");
  DictionaryPtr icbc = Detail(3);
  EXPECT_EQ(icbc->Item("FNumber"), Variant("100201"));
  EXPECT_EQ(icbc->Item("FParentID"), Variant(2));
  // Currency 2 comes back as "USD", so the detail joins the currency table.
  EXPECT_EQ(icbc->Item("FCurrencyNumber"), Variant("USD"));
  EXPECT_EQ(icbc->Item("FFullName"), Variant("银行存款_工商银行"));

  const std::pair<const char*, std::vector<std::string>> lists[] = {
      {"", {"1001", "1002", "100201"}},
      {"FLevel = 1", {"1001", "1002"}},
      {"FDetail = TRUE AND FCurrencyNumber = 'USD'", {"100201"}},
      {"FName LIKE '%银行%'", {"1002", "100201"}},
  };
  for (const auto& [filter, numbers] : lists) {
    SCOPED_TRACE(filter);
    EXPECT_EQ(ListedNumbers(filter), numbers);
  }
}

// The account write components on a PostgreSQL ledger: the tree, case-
// insensitive numbers, the audit rows and the use checks, as on SQLite.
TEST_F(PgAccountComponentsTest, AccountsAreCreatedChangedAndDeleted) {
  const int32_t bank = CreateAccount(Record({{"FNumber", Variant("1002")}, {"FName", Variant("银行存款")}}));
  // 100201 lands under 1002 by its number, and the parent then stops being a detail account.
  const int32_t icbc = CreateAccount(Record({{"FNumber", Variant("100201")}, {"FName", Variant("工商银行")}}));
  EXPECT_EQ(Detail(icbc)->Item("FParentID"), Variant(bank));
  EXPECT_EQ(Detail(bank)->Item("FDetail"), Variant(false));
  EXPECT_EQ(Detail(icbc)->Item("FFullName"), Variant("银行存款_工商银行"));
  // Creating 1002 again fails on the unique number.
  EXPECT_EQ(testing::ErrorOf([&] { CreateAccount(Record({{"FNumber", Variant("1002")}})); }), store::kDuplicateValue);

  DictionaryPtr record = Detail(icbc);
  record->SetItem("FName", Variant("工行"));
  Variant id(icbc);
  Call(Component("QXSGLAccount.AccountUpdate"), "Update", {props_, ByRef(id), Variant(record)});
  EXPECT_EQ(Detail(icbc)->Item("FName"), Variant("工行"));
  Variant parent(bank);
  // An account with sub-accounts cannot be deleted.
  EXPECT_EQ(testing::ErrorOf([&] { Call(Component("QXSGLAccount.AccountUpdate"), "Delete", {props_, ByRef(parent)}); }),
            store::kBrokenReference)
      << "an account with sub-accounts stays";
  Call(Component("QXSGLAccount.AccountUpdate"), "Delete", {props_, ByRef(id)});
  EXPECT_EQ(Detail(icbc), nullptr);
  // With its only sub-account gone, 1002 is a detail account again.
  EXPECT_EQ(Detail(bank)->Item("FDetail"), Variant(true));
  EXPECT_EQ(SelectOne(*Open(), "SELECT count(*) FROM t_AuditLog"), Variant(4)) << "two creates, an update, a delete";
}

// A connection the pool keeps for one password is never lent to a caller
// who gives another.
TEST_F(PgAccountComponentsTest, APooledConnectionServesOnlyItsOwnPassword) {
  if (!location_.password) GTEST_SKIP() << "the test server takes no password";
  // The call leaves a connection opened with the right password idle in the pool.
  EXPECT_TRUE(ListedNumbers("").empty());  // leaves an idle connection in the pool
  const std::string wrong = "not-the-password-42";
  // Only the password in props changes, so location and user still match the pooled connection.
  props_.replace(props_.find(*location_.password), location_.password->size(), wrong);
  const ErrorInfo refused = [&] {
    try {
      ListedNumbers("");
    } catch (const AutomationError& e) {
      return e.info();
    }
    return ErrorInfo{};
  }();
  // The pooled connection is not handed over: the new password is tried on its own and fails. The
  // message leaves the wrong password out.
  EXPECT_EQ(refused.number, store::kStoreFailure);
  EXPECT_EQ(refused.description.find(wrong), std::string::npos);
}

}  // namespace
}  // namespace qxcgl::data
