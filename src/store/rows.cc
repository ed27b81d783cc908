/*
 * Builds and runs the SELECT, INSERT, UPDATE and DELETE statements for one table from checked
 * column names, a compiled filter and an order text, and converts what is read into the requested
 * value types. Column names are checked and quoted by CheckedColumns, and Run binds the values and
 * then the filter's parameters in the order the SQL text places their marks. Rows are read either
 * all at once (SelectRows) or as the caller reaches them (SelectRowsAsReached), where a
 * StatementRows keeps the statement and its connection's owner alive. Stored amounts come back as
 * Currency through StoredAmount, other types through ChangeType.
 */
#include "store/rows.h"

#include <memory>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/filter_lexer.h"

namespace qxcgl::store {

namespace {

// The quoted canonical names of the columns of values, checked against
// allowed.
std::vector<std::string> CheckedColumns(const ColumnList& allowed, const ColumnValues& values) {
  // Holds the canonical names already given; comparing their addresses catches two names that Find
  // maps to the same column.
  std::vector<const std::string*> seen;
  std::vector<std::string> quoted;
  for (const auto& [name, value] : values) {
    const std::string* column = allowed.Find(name);
    if (column == nullptr) {
      Raise(err::kInvalidCall, "unknown column " + FilterLexer::Quote(name));
    }
    for (const std::string* other : seen) {
      if (other == column) Raise(err::kInvalidCall, "column given twice: " + *column);
    }
    seen.push_back(column);
    // Kept in the order of values, which Run relies on when it binds the values to these columns'
    // marks.
    quoted.push_back(QuoteIdentifier(*column));
  }
  return quoted;
}

// Refuses an empty filter, so an update or delete never touches every row of a table.
void RequireCondition(const CompiledFilter& where) {
  if (where.empty()) Raise(err::kInvalidCall, "an update or delete needs a condition");
}

// Runs a statement that returns no rows: values first, then params.
int64_t Run(Connection& connection, const std::string& sql, const ColumnValues& values,
            const std::vector<Variant>& params) {
  std::unique_ptr<Statement> stmt = connection.Prepare(sql);
  // Marks are bound 1-based and without gaps: an update of two columns with a one-parameter filter
  // binds 1 and 2 to the SET values and 3 to the filter's parameter.
  int index = 1;
  for (const auto& [name, value] : values) stmt->Bind(index++, value);
  for (const Variant& param : params) stmt->Bind(index++, param);
  stmt->Step();
  return connection.Changes();
}

}  // namespace

Variant* FindValue(ColumnValues& values, std::string_view column) {
  return const_cast<Variant*>(FindValue(static_cast<const ColumnValues&>(values), column));
}

const Variant* FindValue(const ColumnValues& values, std::string_view column) {
  for (const auto& [name, value] : values) {
    if (name == column) return &value;
  }
  return nullptr;
}

// A Long or a whole Decimal is taken as the stored count itself; a Decimal with a fraction falls
// through to the conversion below.
Currency StoredAmount(const Variant& stored) {
  switch (stored.type()) {
    case VT::Long:
      return Currency{stored.AsLong()};
    case VT::Decimal:
      if (stored.AsDecimal().scale == 0) return Currency{stored.AsDecimal().mantissa};
      break;
    default:
      break;
  }
  // Any other form (a real, say) still counts ten-thousandths.
  return Currency{CCur(stored).scaled / 10000};
}

Variant ReadAs(Variant stored, VT type) {
  // Null stays Null whatever type is asked for; VT::Variant keeps the stored form.
  if (type == VT::Variant || stored.IsNull() || stored.type() == type) return stored;
  return type == VT::Currency ? Variant(StoredAmount(stored)) : ChangeType(stored, type);
}

namespace {

std::unique_ptr<Statement> PrepareSelect(Connection& connection, std::string_view table, const ColumnList& columns,
                                         const CompiledFilter& where, std::string_view order_by) {
  std::string sql = "SELECT ";
  for (const std::string& column : columns.names()) {
    // Compares addresses, not text, to find the first name.
    if (&column != &columns.names().front()) sql += ", ";
    sql += QuoteIdentifier(column);
  }
  sql += " FROM " + QuoteIdentifier(table);
  if (!where.empty()) sql += " WHERE " + where.sql;
  // order_by goes into the SQL as given, unquoted and unchecked.
  if (!order_by.empty()) sql += " ORDER BY " + std::string(order_by);
  std::unique_ptr<Statement> stmt = connection.Prepare(sql);
  stmt->BindAll(where.params);
  return stmt;
}

// Steps the statement to its next row and appends it; false at the end.
bool AppendNextRow(Statement& stmt, std::span<const VT> types, RecordsetData& data) {
  if (!stmt.Step()) return false;
  const int count = static_cast<int>(data.fields().size());
  for (int i = 0; i < count; ++i) {
    // An empty types reads every column as Variant; a non-empty one needs one entry per field.
    const VT type = types.empty() ? VT::Variant : types[static_cast<size_t>(i)];
    if (type == VT::Variant) {
      // A Variant column is appended by the statement itself, without passing through ReadAs.
      stmt.AppendColumn(i, data);
    } else {
      data.Append(ReadAs(stmt.Column(i), type));
    }
  }
  data.EndRow();
  return true;
}

// The rows of a statement still being read. The statement goes before the
// connection's owner, which may give the connection back.
class StatementRows : public RecordsetData::RowSource {
 public:
  StatementRows(std::shared_ptr<void> owner, std::unique_ptr<Statement> stmt, std::span<const VT> types)
      : owner_(std::move(owner)), stmt_(std::move(stmt)), types_(types.begin(), types.end()) {}
  bool AppendNext(RecordsetData& data) override { return AppendNextRow(*stmt_, types_, data); }

 private:
  // Declared before stmt_, so it is destroyed after it and the statement never outlives the
  // connection's owner.
  std::shared_ptr<void> owner_;
  std::unique_ptr<Statement> stmt_;
  std::vector<VT> types_;
};

}  // namespace

RecordsetData SelectRows(Connection& connection, std::string_view table, const ColumnList& columns,
                         const CompiledFilter& where, std::string_view order_by, std::span<const VT> types) {
  std::unique_ptr<Statement> stmt = PrepareSelect(connection, table, columns, where, order_by);
  RecordsetData data(columns.names());
  while (AppendNextRow(*stmt, types, data)) {
  }
  // All rows are read before returning, so the statement ends here and the connection is free
  // again.
  data.ShrinkToFit();
  return data;
}

RecordsetData SelectRowsAsReached(std::shared_ptr<void> owner, Connection& connection, std::string_view table,
                                  const ColumnList& columns, const CompiledFilter& where,
                                  std::string_view order_by, std::span<const VT> types) {
  RecordsetData data(columns.names());
  // The statement is prepared and its filter parameters bound at once; later rows are stepped only
  // as the caller asks for them.
  data.SetSource(std::make_unique<StatementRows>(std::move(owner),
                                                 PrepareSelect(connection, table, columns, where, order_by), types));
  // The first row is read now: the reading sees the ledger as it is at
  // the call, and a failing query fails the call.
  data.HasRow(0);
  return data;
}

void InsertRow(Connection& connection, std::string_view table, const ColumnList& allowed,
               const ColumnValues& values) {
  const std::vector<std::string> columns = CheckedColumns(allowed, values);
  std::string sql = "INSERT INTO " + QuoteIdentifier(table);
  if (columns.empty()) {
    // Values with no columns insert one row made entirely of the columns' defaults.
    sql += " DEFAULT VALUES";
  } else {
    std::string names;
    std::string marks;
    for (const std::string& column : columns) {
      if (!names.empty()) {
        names += ", ";
        marks += ", ";
      }
      names += column;
      marks += '?';
    }
    // Two columns give a column list of two quoted names and VALUES (?, ?).
    sql += " (" + names + ") VALUES (" + marks + ")";
  }
  Run(connection, sql, values, {});
}

int64_t UpdateRows(Connection& connection, std::string_view table, const ColumnList& allowed,
                   const ColumnValues& values, const CompiledFilter& where) {
  RequireCondition(where);
  const std::vector<std::string> columns = CheckedColumns(allowed, values);
  // The condition is checked first, so an empty filter raises even when there is nothing to set;
  // with no columns nothing runs and 0 rows count as changed.
  if (columns.empty()) return 0;
  std::string sql = "UPDATE " + QuoteIdentifier(table) + " SET ";
  for (const std::string& column : columns) {
    if (&column != &columns.front()) sql += ", ";
    sql += column + " = ?";
  }
  sql += " WHERE " + where.sql;
  return Run(connection, sql, values, where.params);
}

int64_t DeleteRows(Connection& connection, std::string_view table, const CompiledFilter& where) {
  RequireCondition(where);
  return Run(connection, "DELETE FROM " + QuoteIdentifier(table) + " WHERE " + where.sql, {},
             where.params);
}

}  // namespace qxcgl::store
