#include "store/rows.h"

#include <memory>

#include "qxcgl/error.h"
#include "store/filter_lexer.h"

namespace qxcgl::store {

namespace {

// The quoted canonical names of the columns of values, checked against
// allowed.
std::vector<std::string> CheckedColumns(const ColumnList& allowed, const ColumnValues& values) {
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
    quoted.push_back(QuoteIdentifier(*column));
  }
  return quoted;
}

void RequireCondition(const CompiledFilter& where) {
  if (where.empty()) Raise(err::kInvalidCall, "an update or delete needs a condition");
}

// Runs a statement that returns no rows: values first, then params.
int64_t Run(Connection& connection, const std::string& sql, const ColumnValues& values,
            const std::vector<Variant>& params) {
  std::unique_ptr<Statement> stmt = connection.Prepare(sql);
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

RecordsetData SelectRows(Connection& connection, std::string_view table, const ColumnList& columns,
                         const CompiledFilter& where, std::string_view order_by) {
  std::string sql = "SELECT ";
  for (const std::string& column : columns.names()) {
    if (&column != &columns.names().front()) sql += ", ";
    sql += QuoteIdentifier(column);
  }
  sql += " FROM " + QuoteIdentifier(table);
  if (!where.empty()) sql += " WHERE " + where.sql;
  if (!order_by.empty()) sql += " ORDER BY " + std::string(order_by);

  std::unique_ptr<Statement> stmt = connection.Prepare(sql);
  stmt->BindAll(where.params);
  RecordsetData data;
  data.fields = columns.names();
  const int count = static_cast<int>(data.fields.size());
  while (stmt->Step()) {
    std::vector<Variant>& row = data.rows.emplace_back();
    row.reserve(count);
    for (int i = 0; i < count; ++i) row.push_back(stmt->Column(i));
  }
  return data;
}

void InsertRow(Connection& connection, std::string_view table, const ColumnList& allowed,
               const ColumnValues& values) {
  const std::vector<std::string> columns = CheckedColumns(allowed, values);
  std::string sql = "INSERT INTO " + QuoteIdentifier(table);
  if (columns.empty()) {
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
    sql += " (" + names + ") VALUES (" + marks + ")";
  }
  Run(connection, sql, values, {});
}

int64_t UpdateRows(Connection& connection, std::string_view table, const ColumnList& allowed,
                   const ColumnValues& values, const CompiledFilter& where) {
  RequireCondition(where);
  const std::vector<std::string> columns = CheckedColumns(allowed, values);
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
