// The filter and sort languages: what each accepted text compiles to, and
// that every text outside the grammar is refused before any SQL runs.
#include "store/filter.h"

#include <gtest/gtest.h>

#include <limits>

#include "qxcgl/error.h"
#include "store/ledger.h"
#include "store/pg_connection.h"
#include "store/rows.h"
#include "support/pg_test_server.h"
#include "support/test_util.h"

namespace qxcgl::store {

using qxcgl::testing::TempDir;
namespace {

// The columns every filter and sort here may name; a name is matched without regard to case, as
// "fnumber" compiles to "FNumber", and any other name is refused.
const ColumnList kColumns = {"FNumber", "FName", "FLevel", "FDate", "FBalance", "FDeleted"};

// One text the filter compiler must accept: the SQL it should yield, where every value appears
// only as a ? placeholder, and the values to bind to those placeholders in order.
struct Accepted {
  const char* text;
  const char* sql;
  std::vector<Variant> params;
};

TEST(FilterTest, AcceptedTextsCompileToParameterisedSql) {
  // Whole numbers bind as integers and others as Doubles, so 3000000000, too big for the integer,
  // becomes 3000000000.0. A doubled quote inside a literal is one quote. LIKE compares lowercased
  // text. AND binds tighter than OR, so "1 OR 2 AND 3" groups as 1 OR (2 AND 3). Redundant
  // parentheses vanish, and each NOT wraps its operand in its own parentheses.
  const Accepted cases[] = {
      {"", "", {}},
      {" \t ", "", {}},
      {"FNumber = '1001'", R"("FNumber" = ?)", {"1001"}},
      {"fnumber = '1001' and FLevel > 1", R"(("FNumber" = ? AND "FLevel" > ?))", {"1001", 1}},
      {"FLevel<>2 OR FLevel <= -3 OR FLevel >= +4.5 OR FLevel < .5",
       R"(("FLevel" <> ? OR "FLevel" <= ? OR "FLevel" >= ? OR "FLevel" < ?))",
       {2, -3, 4.5, 0.5}},
      {"FBalance < 3000000000", R"("FBalance" < ?)", {3000000000.0}},
      {"FName LIKE '10%'", R"(lower(CAST("FName" AS TEXT) COLLATE "binary") LIKE lower(?))", {"10%"}},
      {"FName = 'O''Brien'", R"("FName" = ?)", {"O'Brien"}},
      {"FName = ''", R"("FName" = ?)", {""}},
      {"FName = 'x''; DROP TABLE accounts; --'", R"("FName" = ?)", {"x'; DROP TABLE accounts; --"}},
      {"FName = '现金'", R"("FName" = ?)", {"现金"}},
      {"FLevel IN (1, 2,3)", R"("FLevel" IN (?, ?, ?))", {1, 2, 3}},
      {"FName in ('a')", R"("FName" IN (?))", {"a"}},
      {"FName IS NULL", R"("FName" IS NULL)", {}},
      {"FName is not null", R"("FName" IS NOT NULL)", {}},
      {"FDate >= #2005-03-01#", R"("FDate" >= ?)", {Date{38412}}},
      {"FDate = #2005-3-1#", R"("FDate" = ?)", {Date{38412}}},
      {"FDeleted = TRUE", R"("FDeleted" = ?)", {true}},
      {"FDeleted = false", R"("FDeleted" = ?)", {false}},
      {"NOT FDeleted = TRUE", R"(NOT ("FDeleted" = ?))", {true}},
      {"NOT (FLevel = 1 OR FLevel = 2)", R"(NOT ("FLevel" = ? OR "FLevel" = ?))", {1, 2}},
      {"NOT NOT FLevel = 1", R"(NOT (NOT ("FLevel" = ?)))", {1}},
      {"((FLevel = 1))", R"("FLevel" = ?)", {1}},
      {"(FLevel = 1 OR FLevel = 2) AND FName LIKE 'A%'",
       R"((("FLevel" = ? OR "FLevel" = ?) AND lower(CAST("FName" AS TEXT) COLLATE "binary") LIKE lower(?)))",
       {1, 2, "A%"}},
      {"FLevel = 1 OR FLevel = 2 AND FLevel = 3",
       R"(("FLevel" = ? OR ("FLevel" = ? AND "FLevel" = ?)))",
       {1, 2, 3}},
      {"NOT FLevel = 1 AND FLevel = 2", R"((NOT ("FLevel" = ?) AND "FLevel" = ?))", {1, 2}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.text);
    const CompiledFilter filter = CompileFilter(c.text, kColumns);
    EXPECT_EQ(filter.sql, c.sql);
    EXPECT_EQ(filter.params, c.params);
  }
}

// Concatenates `times` copies of `piece`; a count of zero or less gives an empty text.
std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A text the compiler must refuse, with the exact description its error must carry.
struct Refused {
  std::string text;
  std::string description;
};

// Runs `compile` and returns the description of the AutomationError it throws, checking that its
// number is kInvalidCall. A call that throws nothing returns "accepted", so a text that is wrongly
// accepted fails the comparison instead of passing silently.
std::string RefusalOf(const std::function<void()>& compile) {
  try {
    compile();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kInvalidCall);
    return e.description();
  }
  return "accepted";
}

// Each place is a 1-based character offset into the text: in "FName = 'x' OR 1=1 --" the 15
// characters "FName = 'x' OR " precede the refused 1, hence 16. A text that ends too soon is
// refused one past its last character, as "FLevel" at 7. A long unknown name is cut to 24
// characters followed by "...".
const Refused kRefusedFilters[] = {
    {"1=1; DROP TABLE x", "Filter: expected a column at 1"},
    {"FName = 'x' OR 1=1 --", "Filter: expected a column at 16"},
    {"FName = 'x'; DROP TABLE x", "Filter: unexpected character \";\" at 12"},
    {"FName = 'x' --", "Filter: unexpected character \"-\" at 13"},
    {"FName = 'x' /* */", "Filter: unexpected character \"/\" at 13"},
    {"FName = 'x' UNION SELECT * FROM x", "Filter: unexpected \"UNION\" at 13"},
    {"FName = (SELECT FName FROM x)", "Filter: expected a value at 9"},
    {"Foo = 1", "Filter: unknown column \"Foo\" at 1"},
    {"FName = 'é' OR Foo = 1", "Filter: unknown column \"Foo\" at 16"},
    {"FNameFNameFNameFNameFNameFName = 1",
     "Filter: unknown column \"FNameFNameFNameFNameFNam...\" at 1"},
    {"FName = FNumber", "Filter: expected a value at 9"},
    {"FName = 'abc", "Filter: unterminated text at 9"},
    {"FName = 'it''s", "Filter: unterminated text at 9"},
    {"FName = \"x\"", "Filter: unexpected character \"\"\" at 9"},
    {"[FName] = 'x'", "Filter: unexpected character \"[\" at 1"},
    {"(FLevel = 1", "Filter: expected \")\" at 12"},
    {"FLevel = 1)", "Filter: unexpected \")\" at 11"},
    {"FLevel IN ()", "Filter: expected a value at 12"},
    {"FLevel IN 1", "Filter: expected \"(\" at 11"},
    {"FLevel IN (1, 2", "Filter: expected \")\" at 16"},
    {"FLevel IN (1,)", "Filter: expected a value at 14"},
    {"FLevel = 1 garbage", "Filter: unexpected \"garbage\" at 12"},
    {"FLevel = 1 FLevel = 2", "Filter: unexpected \"FLevel\" at 12"},
    {"FLevel", "Filter: expected an operator at 7"},
    {"FLevel =", "Filter: expected a value at 9"},
    {"FLevel == 1", "Filter: expected a value at 9"},
    {"FLevel != 1", "Filter: unexpected character \"!\" at 8"},
    {"FLevel = 1 AND", "Filter: expected a column at 15"},
    {"AND FLevel = 1", "Filter: expected a column at 1"},
    {"FLevel = NULL", "Filter: expected a value at 10"},
    {"FLevel = 1e5", "Filter: unexpected \"e5\" at 11"},
    {"FLevel = .", "Filter: invalid number at 10"},
    {"FLevel - 1 = 0", "Filter: unexpected character \"-\" at 8"},
    {"FName LIKE 5", "Filter: expected a text at 12"},
    {"FName IS 'x'", "Filter: expected NULL at 10"},
    {"FName IS NOT", "Filter: expected NULL at 13"},
    {"FDate = #2005-02-30#", "Filter: invalid date at 9"},
    {"FDate = #05-03-01#", "Filter: invalid date at 9"},
    {"FDate = #2005-03-01", "Filter: unterminated date at 9"},
    {"FName = x'00'", "Filter: expected a value at 9"},
    {"FName = 'a' \x01", "Filter: unexpected character at 13"},
};

TEST(FilterTest, TextsOutsideTheGrammarAreRefusedWithTheirPlace) {
  for (const Refused& c : kRefusedFilters) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RefusalOf([&] { CompileFilter(c.text, kColumns); }), c.description);
  }
}

// A number is bound as the value it names, or refused: never bound as
// another value (0 for a number beyond a Double) or refused with another
// error (6 for an amount beyond Currency).
TEST(FilterTest, NumbersBeyondTheirTypeAreRefused) {
  // A copy, so marking FBalance as Currency affects only this test's columns.
  ColumnList columns = kColumns;
  columns.MarkType(VT::Currency, {"FBalance"});
  // Leading zeros do not hide size: 00100000000000000000000 is 10^20, beyond Currency.
  // -922337203685477.5809 is one ten-thousandth below the smallest Currency. A 1 followed by 400
  // zeros overflows a Double, and 0. with 400 zeros then 1 is too small for one, so both are
  // refused. Each place is the number's first character, the minus sign included.
  const Refused cases[] = {
      {"FBalance >= 00100000000000000000000", "Filter: amount out of range at 13"},
      {"FBalance = -922337203685477.5809", "Filter: amount out of range at 12"},
      {"FLevel = 1" + std::string(400, '0'), "Filter: number out of range at 10"},
      {"FLevel > 0." + std::string(400, '0') + "1", "Filter: number out of range at 10"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RefusalOf([&] { CompileFilter(c.text, columns); }), c.description);
  }
  // The extremes are still accepted: 922337203685477.5807 binds as a Currency whose stored
  // integer, ten thousand times the amount, is exactly the largest int64, and 1 followed by 300
  // zeros binds as 1e300.
  const CompiledFilter largest =
      CompileFilter("FBalance = 922337203685477.5807 OR FLevel = 1" + std::string(300, '0'), columns);
  EXPECT_EQ(largest.params, (std::vector<Variant>{Currency{std::numeric_limits<int64_t>::max()}, 1e300}));
}

// A text compared with a Date column is a date, or refused: the store
// keeps day numbers, which a text would compare with as text and match
// nothing (or, on a server, fail to compare at all).
TEST(FilterTest, TextsComparedWithDatesAreDates) {
  // Marking FDate as a Date column makes quoted texts compared with it parse as dates.
  ColumnList columns = kColumns;
  columns.MarkType(VT::Date, {"FDate"});
  // A time of day adds its fraction of a day: 12:00 adds 0.5 and 18:00 adds 0.75 to the day number
  // 46032. A bare number stays a number, and a text compared with a column not marked as a date
  // stays text.
  const Accepted accepted[] = {
      {"FDate > '2026-01-10'", R"("FDate" > ?)", {Date{46032}}},
      {"FDate <= '2026-1-10 12:00'", R"("FDate" <= ?)", {Date{46032.5}}},
      {"FDate = '2026-01-10T18:00:00'", R"("FDate" = ?)", {Date{46032.75}}},
      {"FDate IN ('2026-01-05', #2026-01-10#)", R"("FDate" IN (?, ?))", {Date{46027}, Date{46032}}},
      {"FDate > 46032", R"("FDate" > ?)", {46032}},
      {"FName > '2026-01-10'", R"("FName" > ?)", {"2026-01-10"}},
  };
  for (const Accepted& c : accepted) {
    SCOPED_TRACE(c.text);
    const CompiledFilter filter = CompileFilter(c.text, columns);
    EXPECT_EQ(filter.sql, c.sql);
    EXPECT_EQ(filter.params, c.params);
  }
  // A refused date is placed at its opening quote, as the second date in the IN list is at 25. The
  // hour must be below 24, and minutes are required. A date on the left of the operator and
  // BETWEEN are outside the grammar altogether.
  const Refused refused[] = {
      {"FDate > 'last week'", "Filter: expected a date as 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM[:SS]' at 9"},
      {"FDate IN ('2026-01-05', '2026-02-30')",
       "Filter: expected a date as 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM[:SS]' at 25"},
      {"FDate = '2026-01-10 24:00'", "Filter: expected a date as 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM[:SS]' at 9"},
      {"FDate = '2026-01-10 12'", "Filter: expected a date as 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM[:SS]' at 9"},
      {"FDate = '20260110'", "Filter: expected a date as 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM[:SS]' at 9"},
      {"FDate LIKE '2026%'", "Filter: FDate holds dates, which LIKE cannot match at 7"},
      {"'2026-01-10' < FDate", "Filter: expected a column at 1"},
      {"FDate BETWEEN '2026-01-01' AND '2026-01-31'", "Filter: expected an operator at 7"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RefusalOf([&] { CompileFilter(c.text, columns); }), c.description);
  }
}

// The numbers of the accounts rows that `filter` selects, in order.
std::vector<std::string> NumbersSelected(Connection& db, const ColumnList& columns, const std::string& filter) {
  // Sorting by FNumber fixes the order of the result. Column 0 of each row is FNumber because the
  // callers' column lists start with it.
  const RecordsetData rows = SelectRows(db, "accounts", columns, CompileFilter(filter, columns), "\"FNumber\" ASC");
  std::vector<std::string> numbers;
  for (int64_t i = 0; rows.HasRow(i); ++i) numbers.push_back(CStr(rows.Row(i)[0]));
  return numbers;
}

// Dates given as texts select the same rows as the #...# form, on both
// stores.
void ExpectDateTextsSelect(Connection& db) {
  ColumnList columns{"FNumber", "FDate"};
  columns.MarkType(VT::Date, {"FDate"});
  // The rows are at 46027, 46032, 46032.5 and 46037, and '2026-01-10' is 46032, so > selects rows
  // 3 and 4, the noon row included. '12:00:01' lies one second past 46032.5, so < still includes
  // row 3.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"FDate > '2026-01-10'", {"3", "4"}},
      {"FDate > #2026-01-10#", {"3", "4"}},
      {"FDate >= '2026-01-10 12:00'", {"3", "4"}},
      {"FDate < '2026-01-10 12:00:01'", {"1", "2", "3"}},
      {"FDate = '2026-01-10'", {"2"}},
      {"FDate IN ('2026-01-05', '2026-01-15')", {"1", "4"}},
      {"NOT FDate IN ('2026-01-05') AND FDate <> '2026-01-15'", {"2", "3"}},
  };
  for (const auto& [filter, numbers] : cases) {
    SCOPED_TRACE(filter);
    EXPECT_EQ(NumbersSelected(db, columns, filter), numbers);
  }
}

// The same four rows go into both stores; row 3 is noon of row 2's day.
constexpr const char* kDatedRows =
    "INSERT INTO accounts (FNumber, FDate) VALUES ('1', 46027), ('2', 46032), ('3', 46032.5), ('4', 46037);";

TEST(FilterTest, DateTextsSelectByDateInALedgerFile) {
  const std::string sql = std::string("CREATE TABLE accounts (FNumber TEXT, FDate REAL);") + kDatedRows;
  const Migration schema[] = {{1, sql}};
  TempDir dir;
  std::unique_ptr<Connection> db = CreateLedger(dir.File("f.db"), "test", schema);
  ExpectDateTextsSelect(*db);
}

TEST(FilterTest, DateTextsSelectByDateOnAServer) {
  testing::ScratchPgDatabase scratch;
  // The test is skipped, not failed, when Create cannot make the scratch database.
  if (!scratch.Create("qxcgl_f")) GTEST_SKIP() << testing::kNoPgServer;
  std::unique_ptr<Connection> db = OpenPgConnection(scratch.location());
  db->Exec(std::string("CREATE TABLE accounts (FNumber text, FDate double precision);") + kDatedRows);
  ExpectDateTextsSelect(*db);
}

// The limits of one text, each at its value and one beyond.
constexpr int kDepth = 20;
constexpr int kConditions = 500;
constexpr int kValues = 1000;
constexpr int kSortColumns = 64;

// `count` conditions joined by `op`.
std::string Conditions(int count, std::string_view op = " OR ") {
  // After the first 10 characters, each added condition is 14 characters with " OR " and 15 with "
  // AND "; the refusal places below are computed from these lengths.
  std::string text = "FLevel = 1";
  for (int i = 1; i < count; ++i) text += std::string(op) + "FLevel = 1";
  return text;
}

// FLevel IN with `count` values.
std::string InList(int count) {
  // Each added value is 3 characters, ", 1", after the 12 of "FLevel IN (1".
  std::string text = "FLevel IN (1";
  for (int i = 1; i < count; ++i) text += ", 1";
  return text + ")";
}

// `depth` levels of parentheses, each group joined to the next by a
// condition, alternating AND and OR so that none can be flattened: the
// deepest SQL a nesting makes.
std::string NestedGroups(int depth, std::string inner = "FLevel = 1") {
  // Each level prefixes 17 characters with AND or 16 with OR, ending in the new opening
  // parenthesis. 21 levels prefix 11 × 17 + 10 × 16 = 347 characters, so the innermost parenthesis
  // sits at 347.
  for (int level = 0; level < depth; ++level) {
    inner = "FName = 'x' " + std::string(level % 2 == 0 ? "AND" : "OR") + " (" + inner + ")";
  }
  return inner;
}

// Builds a sort of `columns` columns: FNumber first, then alternately FLevel DESC (13 characters
// with its comma) and FName (7).
std::string SortOf(int columns) {
  std::string text = "FNumber";
  for (int i = 1; i < columns; ++i) text += i % 2 == 0 ? ", FName" : ", FLevel DESC";
  return text;
}

TEST(FilterTest, TextsBeyondALimitAreRefusedNamingIt) {
  // For 1001 values, "FLevel IN (1" plus 1000 pieces ", 1" plus ")" is 3013 characters. The
  // refusal points at the last 1, the 1001st value, at 3012.
  const std::string in_list = InList(kValues + 1);
  // Each place is the first thing past a limit: the 21st parenthesis at 21, the 21st NOT at 81,
  // and the 501st condition at 10 + 499 × 14 + 4 + 1 = 7001 (7501 with AND). The last text keeps
  // to 500 conditions but has 499 + 502 = 1001 values counted across the whole text, and points at
  // the 502nd list value, 6998 + 501 × 3 = 8501.
  const Refused cases[] = {
      {Repeat("(", kDepth + 1) + "FLevel = 1" + Repeat(")", kDepth + 1),
       "Filter: nests deeper than 20 levels at 21"},
      {Repeat("NOT ", kDepth + 1) + "FLevel = 1", "Filter: nests deeper than 20 levels at 81"},
      {NestedGroups(kDepth + 1), "Filter: nests deeper than 20 levels at 347"},
      {Conditions(kConditions + 1), "Filter: more than 500 conditions at 7001"},
      {Conditions(kConditions + 1, " AND "), "Filter: more than 500 conditions at 7501"},
      {in_list, "Filter: more than 1000 values at " + std::to_string(in_list.size() - 1)},
      {Conditions(kConditions - 1) + " OR " + InList(kValues - kConditions + 2),
       "Filter: more than 1000 values at 8501"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(RefusalOf([&] { CompileFilter(c.text, kColumns); }), c.description);
  }
  // Through i = 63 the sort is 7 + 32 × 13 + 31 × 7 = 640 characters, so the 65th column's name
  // starts after ", " at 643.
  EXPECT_EQ(RefusalOf([&] { CompileSort(SortOf(kSortColumns + 1), kColumns); }),
            "Sort: more than 64 columns at 643");
}

// Texts at every limit at once run on the store, joined to a condition of
// the program's own, in reading and in deleting statements.
TEST(FilterTest, TextsAtTheLimitsRunOnTheStore) {
  constexpr Migration kSchema[] = {
      {1,
       "CREATE TABLE accounts (FNumber TEXT, FName TEXT, FLevel INTEGER, FDate REAL,"
       "  FBalance REAL, FDeleted INTEGER);"
       "INSERT INTO accounts VALUES ('1001', 'x', 1, 38412, 10.5, 0);"}};
  TempDir dir;
  std::unique_ptr<Connection> db = CreateLedger(dir.File("f.db"), "test", kSchema);
  // kConditions conditions carrying kValues values; the longest chain sits
  // at the bottom of the deepest nesting.
  const int in_values = kValues - (kConditions - 1);
  // 481 equality conditions and the IN list make 482 conditions. The 18 nesting levels each add an
  // FName condition, reaching 500, and the values come to 481 + 501 + 18 = 1000.
  const std::string chain = Conditions(kConditions - kDepth + 1) + " OR " + InList(in_values);
  // Counting each NOT and each parenthesis as a level, the first text has 18 groups plus NOT and
  // its parenthesis. The other two reach 20 with NOT alone, and with NOT and a parenthesis at each
  // of 10 steps.
  const std::string texts[] = {
      NestedGroups(kDepth - 2, "NOT (" + chain + ")"),
      Repeat("NOT ", kDepth) + "FLevel = 1",
      Repeat("NOT (FName = 'x' OR ", kDepth / 2) + "FLevel = 1" + Repeat(")", kDepth / 2),
  };
  // The 64-column sort is the ORDER BY of every select, so all the limits meet in one statement.
  const std::string order_by = CompileSort(SortOf(kSortColumns), kColumns);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    // BothOf joins the program's own condition with AND, which wraps the filter in one more pair
    // of parentheses.
    const CompiledFilter filter =
        BothOf(ColumnEquals("FLevel", Variant(1)), CompileFilter(text, kColumns));
    EXPECT_NO_THROW(SelectRows(*db, "accounts", kColumns, filter, order_by));
    Transaction transaction(*db);
    EXPECT_NO_THROW(DeleteRows(*db, "accounts", filter));
  }
  // Shows the first text sits exactly at the value limit, not below it.
  EXPECT_EQ(CompileFilter(texts[0], kColumns).params.size(), static_cast<size_t>(kValues));
}

TEST(SortTest, AcceptedTextsCompileToOrderBy) {
  // A column without a direction gets ASC, and spacing around commas does not matter.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"  ", ""},
      {"FNumber", R"("FNumber" ASC)"},
      {"fnumber asc, FName DESC", R"("FNumber" ASC, "FName" DESC)"},
      {"FLevel desc ,FName", R"("FLevel" DESC, "FName" ASC)"},
  };
  for (const auto& [text, sql] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CompileSort(text, kColumns), sql);
  }
}

// A sort text takes only columns, each with an optional ASC or DESC. Numbers, subqueries, a second
// direction, COLLATE and a stray comma at either end are refused at their place, as the ";" after
// DESC is at 11.
const Refused kRefusedSorts[] = {
    {"FName; DROP TABLE x", "Sort: unexpected character \";\" at 6"},
    {"FName DESC; DROP TABLE x --", "Sort: unexpected character \";\" at 11"},
    {"FName, (SELECT 1)", "Sort: expected a column at 8"},
    {"FName, 1", "Sort: expected a column at 8"},
    {"1", "Sort: expected a column at 1"},
    {"FName,", "Sort: expected a column at 7"},
    {",FName", "Sort: expected a column at 1"},
    {"Foo DESC", "Sort: unknown column \"Foo\" at 1"},
    {"FName DESC ASC", "Sort: unexpected \"ASC\" at 12"},
    {"FName FNumber", "Sort: unexpected \"FNumber\" at 7"},
    {"FName COLLATE NOCASE", "Sort: unexpected \"COLLATE\" at 7"},
    {"DESC", "Sort: expected a column at 1"},
};

TEST(SortTest, TextsOutsideTheGrammarAreRefused) {
  for (const Refused& c : kRefusedSorts) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RefusalOf([&] { CompileSort(c.text, kColumns); }), c.description);
  }
}

TEST(FilterTest, ProgramConditionsCombine) {
  // ColumnEquals is given no column list, so it takes FParentID although kColumns lacks it.
  const CompiledFilter own = ColumnEquals("FParentID", Variant(7));
  EXPECT_EQ(own.sql, R"("FParentID" = ?)");
  const CompiledFilter both = BothOf(own, CompileFilter("FLevel > 1 OR FLevel < 0", kColumns));
  EXPECT_EQ(both.sql, R"(("FParentID" = ? AND ("FLevel" > ? OR "FLevel" < ?)))");
  EXPECT_EQ(both.params, (std::vector<Variant>{7, 1, 0}));
  // An empty side leaves the other unchanged, with no AND and no added parentheses.
  EXPECT_EQ(BothOf({}, own).sql, own.sql);
  EXPECT_EQ(BothOf(own, {}).sql, own.sql);
}

// Every refused text, run as a list query against a real ledger, changes
// nothing: the tables and their rows are exactly as before.
TEST(FilterTest, RefusedTextsLeaveTheLedgerUntouched) {
  constexpr Migration kSchema[] = {
      {1,
       "CREATE TABLE accounts (FNumber TEXT, FName TEXT, FLevel INTEGER, FDate REAL,"
       "  FBalance REAL, FDeleted INTEGER);"
       "CREATE TABLE x (id INTEGER);"
       "INSERT INTO accounts VALUES ('1001', 'Cash', 1, 38412, 10.5, 0);"
       "INSERT INTO accounts VALUES ('1002', 'Bank', 2, 38413, NULL, 1);"
       "INSERT INTO x VALUES (1);"}};
  TempDir dir;
  std::unique_ptr<Connection> db = CreateLedger(dir.File("f.db"), "test", kSchema);
  // Reading sqlite_master as well as accounts catches a dropped or created table, not only changed
  // rows.
  const auto snapshot = [&] {
    return std::make_pair(testing::AllRows(SelectRows(*db, "accounts", kColumns, {}, "")),
                          testing::AllRows(SelectRows(*db, "sqlite_master", {"type", "name", "sql"}, {}, "")));
  };
  const auto before = snapshot();
  // Guards against snapshots that compare equal only because they are empty.
  ASSERT_EQ(before.first.size(), 2u);

  // CompileFilter runs as an argument before SelectRows or DeleteRows is entered, so the throw
  // comes from compiling and no statement reaches the ledger.
  for (const Refused& c : kRefusedFilters) {
    SCOPED_TRACE(c.text);
    EXPECT_THROW(SelectRows(*db, "accounts", kColumns, CompileFilter(c.text, kColumns), ""),
                 AutomationError);
    EXPECT_THROW(DeleteRows(*db, "accounts", CompileFilter(c.text, kColumns)), AutomationError);
  }
  for (const Refused& c : kRefusedSorts) {
    SCOPED_TRACE(c.text);
    EXPECT_THROW(SelectRows(*db, "accounts", kColumns, {}, CompileSort(c.text, kColumns)),
                 AutomationError);
  }
  EXPECT_EQ(snapshot(), before);
}

// A literal that looks like SQL is only ever a value.
TEST(FilterTest, InjectionTextInALiteralMatchesNothing) {
  constexpr Migration kSchema[] = {
      {1,
       "CREATE TABLE accounts (FNumber TEXT, FName TEXT, FLevel INTEGER, FDate REAL,"
       "  FBalance REAL, FDeleted INTEGER);"
       "INSERT INTO accounts (FName) VALUES ('Cash')"}};
  TempDir dir;
  std::unique_ptr<Connection> db = CreateLedger(dir.File("f.db"), "test", kSchema);
  // The doubled quotes make the whole of x' OR '1'='1 one literal, bound as a single value that no
  // FName equals.
  const CompiledFilter filter = CompileFilter("FName = 'x'' OR ''1''=''1'", kColumns);
  EXPECT_TRUE(testing::AllRows(SelectRows(*db, "accounts", kColumns, filter, "")).empty());
  // The row exists, so the empty result above comes from the comparison, not from an empty table.
  EXPECT_EQ(testing::AllRows(SelectRows(*db, "accounts", kColumns, {}, "")).size(), 1u);
}

}  // namespace
}  // namespace qxcgl::store
