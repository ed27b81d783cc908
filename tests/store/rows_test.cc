/*
 * Tests the row helpers InsertRow, SelectRows, UpdateRows and DeleteRows on a SQLite ledger
 * holding one accounts table. Written column names are checked against kColumns without regard to
 * case, and filters and sorts are compiled against the same list. Each test starts from an empty
 * ledger created in the fixture's constructor.
 */
#include "store/rows.h"

#include <gtest/gtest.h>

#include "qxcgl/error.h"
#include "store/ledger.h"
#include "support/test_util.h"

namespace qxcgl::store {

using qxcgl::testing::TempDir;
namespace {

constexpr Migration kSchema[] = {
    {1,
     "CREATE TABLE accounts (FAccountID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE,"
     "  FName TEXT, FLevel INTEGER DEFAULT 1)"}};

// The only column names that writes, filters and sorts may use here.
const ColumnList kColumns = {"FAccountID", "FNumber", "FName", "FLevel"};

class RowsTest : public ::testing::Test {
 protected:
  RowsTest() : db_(CreateLedger(dir_.File("r.db"), "test", kSchema)) {}

  // Inserts a row and returns the identifier SQLite gave it.
  int64_t Insert(const char* number, const char* name, int level) {
    // The lowercase "fnumber" is accepted as FNumber.
    InsertRow(*db_, "accounts", kColumns,
              {{"fnumber", Variant(number)}, {"FName", Variant(name)}, {"FLevel", Variant(level)}});
    // FAccountID is an INTEGER PRIMARY KEY, which makes it SQLite's rowid, so the last insert id
    // is also the new account's identifier.
    return db_->LastInsertId();
  }

  std::vector<std::vector<Variant>> All() {
    // An empty filter here selects every row, whereas UpdateRows and DeleteRows refuse an empty
    // one.
    return testing::AllRows(SelectRows(*db_, "accounts", kColumns, {}, "\"FAccountID\" ASC"));
  }

  TempDir dir_;
  std::unique_ptr<Connection> db_;
};

TEST_F(RowsTest, SelectFiltersAndSorts) {
  Insert("1001", "Cash", 1);
  Insert("1002", "Bank", 1);
  Insert("100201", "Bank A", 2);
  // flevel = 1 matches Cash and Bank, and LIKE '%A' matches Bank A. Sorting by name descending
  // then gives Cash, Bank A, Bank.
  const RecordsetData data = SelectRows(*db_, "accounts", {"FNumber", "FName"},
                                        CompileFilter("flevel = 1 OR FName LIKE '%A'", kColumns),
                                        CompileSort("FName DESC", kColumns));
  EXPECT_EQ(data.fields(), (std::vector<std::string>{"FNumber", "FName"}));
  EXPECT_EQ(testing::AllRows(data), (std::vector<std::vector<Variant>>{
                           {"1001", "Cash"}, {"100201", "Bank A"}, {"1002", "Bank"}}));
}

TEST_F(RowsTest, InsertStoresTheRowWithDefaults) {
  EXPECT_EQ(Insert("1001", "Cash", 1), 1);
  EXPECT_EQ(Insert("1002", "Bank", 1), 2);
  InsertRow(*db_, "accounts", kColumns, {{"FNumber", Variant("1003")}});
  // The unset FName comes back null and FLevel takes its default of 1.
  EXPECT_EQ(All().back(), (std::vector<Variant>{3, "1003", Variant::Null(), 1}));
}

TEST_F(RowsTest, UpdateAndDeleteTouchOnlyTheSelectedRows) {
  const int64_t cash = Insert("1001", "Cash", 1);
  Insert("1002", "Bank", 1);
  const CompiledFilter by_id = ColumnEquals("FAccountID", Variant(static_cast<int32_t>(cash)));
  EXPECT_EQ(UpdateRows(*db_, "accounts", kColumns, {{"FName", Variant("Petty cash")}}, by_id), 1);
  // With no values to set, nothing is written and the count is 0.
  EXPECT_EQ(UpdateRows(*db_, "accounts", kColumns, {}, by_id), 0);
  EXPECT_EQ(All(), (std::vector<std::vector<Variant>>{{1, "1001", "Petty cash", 1},
                                                      {2, "1002", "Bank", 1}}));
  EXPECT_EQ(DeleteRows(*db_, "accounts", by_id), 1);
  // The row is already gone, so a second delete matches nothing.
  EXPECT_EQ(DeleteRows(*db_, "accounts", by_id), 0);
  EXPECT_EQ(All().size(), 1u);
}

TEST_F(RowsTest, WrittenColumnsAreChecked) {
  // Names are checked against kColumns before any SQL is built, so text that looks like SQL fails
  // as an unknown column. A name given twice in different case is reported under its kColumns
  // spelling.
  const struct {
    ColumnValues values;
    const char* description;
  } cases[] = {
      {{{"FNumber", Variant("1")}, {"FBogus", Variant(1)}}, "unknown column \"FBogus\""},
      {{{"FNumber\" = 1; --", Variant(1)}}, "unknown column \"FNumber\" = 1; --\""},
      {{{"FNumber", Variant("1")}, {"FNUMBER", Variant("2")}}, "column given twice: FNumber"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    for (const auto& write :
         {std::function<void()>([&] { InsertRow(*db_, "accounts", kColumns, c.values); }),
          std::function<void()>([&] {
            UpdateRows(*db_, "accounts", kColumns, c.values,
                       ColumnEquals("FAccountID", Variant(1)));
          })}) {
      try {
        write();
        ADD_FAILURE() << "written";
      } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), err::kInvalidCall);
        EXPECT_EQ(e.description(), c.description);
      }
    }
  }
  // No write in any case stored a row.
  EXPECT_TRUE(All().empty());
}

TEST_F(RowsTest, UpdateAndDeleteNeedACondition) {
  Insert("1001", "Cash", 1);
  EXPECT_THROW(UpdateRows(*db_, "accounts", kColumns, {{"FName", Variant("x")}}, {}),
               AutomationError);
  EXPECT_THROW(DeleteRows(*db_, "accounts", {}), AutomationError);
  EXPECT_EQ(All().size(), 1u);
}

TEST_F(RowsTest, FailedCallStoresNothing) {
  try {
    Transaction transaction(*db_);
    Insert("1001", "Cash", 1);
    // FNumber is UNIQUE, so this Insert throws, and the Transaction is destroyed without Commit,
    // rolling back the first row too.
    Insert("1001", "Cash again", 1);  // duplicate number
    transaction.Commit();
  } catch (const AutomationError&) {
  }
  EXPECT_TRUE(All().empty());
}

}  // namespace
}  // namespace qxcgl::store
