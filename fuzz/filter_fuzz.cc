// Filter and sort texts over a record kind's columns. Invariants:
// - no caller text reaches the SQL: it holds only the kind's quoted column
//   names, the compiler's own words and operators, and a `?` for each bound
//   literal;
// - every text that compiles also runs: SQLite prepares and runs the
//   statement around it (the limits in filter.h exist for this).
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>

#include "check.h"
#include "qxcgl/error.h"
#include "store/filter.h"

using qxcgl::AutomationError;
using qxcgl::fuzz::Check;
using namespace qxcgl::store;

namespace {

// Built once on the first call and shared by every run. FAmount and FDate are given Currency and
// Date types, so the fuzzed texts also reach typed columns and not only untyped ones.
const ColumnList& Columns() {
  static const ColumnList columns = [] {
    ColumnList list{"FNumber", "FName", "FAmount", "FDate", "FCount", "FFlag"};
    list.MarkType(qxcgl::VT::Currency, {"FAmount"});
    list.MarkType(qxcgl::VT::Date, {"FDate"});
    return list;
  }();
  return columns;
}

// Opened once and kept for the whole process. Table t has a column for each name in Columns(), so
// any quoted name that Placeholders lets through resolves when SQLite prepares the statement.
sqlite3* Database() {
  static sqlite3* db = [] {
    sqlite3* opened = nullptr;
    Check(sqlite3_open(":memory:", &opened) == SQLITE_OK, "an in-memory database opens");
    Check(sqlite3_exec(opened, "CREATE TABLE t(FNumber TEXT, FName TEXT, FAmount INTEGER, FDate REAL, "
                               "FCount INTEGER, FFlag INTEGER)",
                       nullptr, nullptr, nullptr) == SQLITE_OK,
          "the table is made");
    return opened;
  }();
  return db;
}

// Only ASCII letters count. Digits and '_' fall to the punctuation branch, which rejects them, so
// a digit anywhere in the SQL aborts the run.
bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The number of `?` in sql; aborts at anything the compiler does not write
// itself.
size_t Placeholders(std::string_view sql, bool filter) {
  static constexpr std::array<std::string_view, 12> kFilterWords = {
      "AND", "OR", "NOT", "LIKE", "IN", "IS", "NULL", "lower", "CAST", "AS", "TEXT", "COLLATE"};
  static constexpr std::array<std::string_view, 2> kSortWords = {"ASC", "DESC"};
  size_t count = 0;
  for (size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    // A quoted name must be one of the kind's columns. "binary" is accepted only in a filter, next
    // to the COLLATE word.
    if (c == '"') {
      const size_t close = sql.find('"', i + 1);
      Check(close != std::string_view::npos, "a quoted name is closed");
      const std::string_view name = sql.substr(i + 1, close - i - 1);
      const std::vector<std::string>& names = Columns().names();
      Check((filter && name == "binary") || std::find(names.begin(), names.end(), name) != names.end(),
            "only the kind's columns are named");
      i = close + 1;
    } else if (IsWordChar(c)) {
      size_t end = i;
      while (end < sql.size() && IsWordChar(sql[end])) ++end;
      const std::string_view word = sql.substr(i, end - i);
      bool known = false;
      for (std::string_view w : kFilterWords) known |= filter && w == word;
      for (std::string_view w : kSortWords) known |= !filter && w == word;
      Check(known, "only the compiler's own words reach the SQL");
      i = end;
    } else {
      // A sort may hold only spaces and commas besides names and words. A '?' in a sort therefore
      // aborts, and the count stays 0.
      const std::string_view allowed = filter ? " (),=<>?" : " ,";
      Check(allowed.find(c) != std::string_view::npos, "no literal reaches the SQL");
      count += c == '?';
      ++i;
    }
  }
  return count;
}

void CheckRuns(const std::string& statement, size_t parameters) {
  sqlite3_stmt* stmt = nullptr;
  Check(sqlite3_prepare_v2(Database(), statement.c_str(), -1, &stmt, nullptr) == SQLITE_OK,
        "SQLite prepares the compiled text");
  // Checks that the bound-parameter count SQLite reports equals the placeholder count passed in.
  Check(static_cast<size_t>(sqlite3_bind_parameter_count(stmt)) == parameters, "each literal is one parameter");
  // Table t is never filled, so any statement that runs ends with SQLITE_DONE.
  Check(sqlite3_step(stmt) == SQLITE_DONE, "the statement runs");
  sqlite3_finalize(stmt);
}

}  // namespace

// The same text goes to both the filter compiler and the sort compiler, and each one is checked on
// its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = qxcgl::fuzz::TextOf(data, size);
  try {
    const CompiledFilter filter = CompileFilter(text, Columns());
    Check(Placeholders(filter.sql, true) == filter.params.size(), "a ? for each literal and no other");
    // An empty filter is not run, because "WHERE " followed by nothing would not prepare.
    if (!filter.empty()) CheckRuns("SELECT FNumber FROM t WHERE " + filter.sql, filter.params.size());
  } catch (const AutomationError& e) {
    Check(e.number() == qxcgl::err::kInvalidCall, "a filter is refused with 5");
  }
  try {
    const std::string sort = CompileSort(text, Columns());
    // The count is discarded; only the checks inside the scan matter here.
    Placeholders(sort, false);
    if (!sort.empty()) CheckRuns("SELECT FNumber FROM t ORDER BY " + sort, 0);
  } catch (const AutomationError& e) {
    Check(e.number() == qxcgl::err::kInvalidCall, "a sort is refused with 5");
  }
  return 0;
}
