#include "suite/data/record_io.h"

#include <limits>
#include <memory>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/vector.h"
#include "store/errors.h"
#include "store/rows.h"
#include "suite/data/sequences.h"

namespace qxcgl::data {
namespace {

RecordsetData SelectConverted(store::Connection& connection, const RecordKind& kind,
                              const store::CompiledFilter& where, std::string_view order_by) {
  RecordsetData data =
      store::SelectRows(connection, kind.read_source(), kind.readable(), where, order_by);
  for (std::vector<Variant>& row : data.rows) kind.ConvertRow(row);
  return data;
}

DictionaryPtr RowToRecord(const RecordsetData& data, std::vector<Variant>& row) {
  DictionaryPtr record = Dictionary::New();
  for (size_t i = 0; i < data.fields.size(); ++i) record->Put(data.fields[i], std::move(row[i]));
  return record;
}

void ReadChildren(store::Connection& connection, const RecordKind& kind, int32_t id,
                  Dictionary& record) {
  for (const ChildList& list : kind.children()) {
    const RecordKind& child = *list.kind;
    RecordsetData data =
        SelectConverted(connection, child, store::ColumnEquals(list.parent_column, Variant(id)),
                        store::CompileSort(list.position_column, child.readable()));
    const int id_field = data.FieldIndex(child.id_column());
    VectorPtr items = Vector::New(1);
    for (std::vector<Variant>& row : data.rows) {
      const int32_t child_id = CLng(row[id_field]);
      DictionaryPtr item = RowToRecord(data, row);
      ReadChildren(connection, child, child_id, *item);
      items->Add(Variant(item));
    }
    record.Put(list.key, Variant(items));
  }
}

}  // namespace

RecordsetPtr ListRecords(store::Connection& connection, const RecordKind& kind,
                         const store::CompiledFilter& where, std::string_view order_by) {
  return Recordset::New(
      std::make_shared<const RecordsetData>(SelectConverted(connection, kind, where, order_by)));
}

DictionaryPtr ReadRecord(store::Connection& connection, const RecordKind& kind,
                         const store::CompiledFilter& where) {
  RecordsetData data = SelectConverted(connection, kind, where, "");
  if (data.rows.empty()) return nullptr;
  const int32_t id = CLng(data.rows.front()[data.FieldIndex(kind.id_column())]);
  DictionaryPtr record = RowToRecord(data, data.rows.front());
  ReadChildren(connection, kind, id, *record);
  return record;
}

namespace {

// The first value of `column` among the stored records that `where`
// selects; Empty when none does.
Variant FindFirst(store::Connection& connection, const RecordKind& kind, const std::string& column,
                  const store::CompiledFilter& where) {
  std::string sql =
      "SELECT " + store::QuoteIdentifier(column) + " FROM " + store::QuoteIdentifier(kind.table());
  if (!where.empty()) sql += " WHERE " + where.sql;
  sql += " LIMIT 1";
  std::unique_ptr<store::Statement> stmt = connection.Prepare(sql);
  stmt->BindAll(where.params);
  return stmt->Step() ? stmt->Column(0) : Variant();
}

}  // namespace

int32_t FindRecordId(store::Connection& connection, const RecordKind& kind,
                     const store::CompiledFilter& where) {
  const Variant id = FindFirst(connection, kind, kind.id_column(), where);
  return id.IsEmpty() ? 0 : CLng(id);
}

std::string FindRecordNumber(store::Connection& connection, const RecordKind& kind,
                             const store::CompiledFilter& where) {
  const Variant number = FindFirst(connection, kind, kind.number_column(), where);
  return number.IsEmpty() ? "" : CStr(number);
}

store::CompiledFilter SameText(const std::string& column, const std::string& text) {
  return {store::QuoteIdentifier(column) + " = ? COLLATE NOCASE", {Variant(text)}};
}

store::CompiledFilter AllBut(const RecordKind& kind, int32_t id) {
  return {store::QuoteIdentifier(kind.id_column()) + " <> ?", {Variant(id)}};
}

std::vector<DictionaryPtr> ChildRecords(const Dictionary& record, const ChildList& list) {
  Variant value;
  if (!record.Lookup(list.key, &value) || value.IsEmptyOrNull() || value.IsNothing()) return {};
  VectorPtr items = ObjectAs<Vector>(value);
  if (!items) Raise(err::kTypeMismatch, list.key + " must be a list of records");
  std::vector<DictionaryPtr> records;
  for (int32_t k = 0; k < items->Count(); ++k) {
    const int32_t i = items->LowerBound() + k;
    DictionaryPtr item = ObjectAs<Dictionary>(items->Item(i));
    if (!item) {
      Raise(err::kTypeMismatch, "entry " + std::to_string(i) + " of " + list.key + " is not a record");
    }
    records.push_back(std::move(item));
  }
  return records;
}

void WriteChildren(store::Connection& connection, const RecordKind& kind, int32_t id,
                   const Dictionary& record) {
  DeleteChildren(connection, kind, id);
  for (const ChildList& list : kind.children()) {
    const RecordKind& child = *list.kind;
    int32_t position = 0;
    for (const DictionaryPtr& item : ChildRecords(record, list)) {
      store::ColumnValues values = child.WritableValues(*item);
      ++position;
      if (child.rules() != nullptr) {
        child.rules()->BeforeStore(connection, {Operation::kCreate, 0, "", "", position}, *item, values);
      }
      values.emplace_back(list.parent_column, Variant(id));
      values.emplace_back(list.position_column, Variant(position));
      const int32_t child_id = InsertRecord(connection, child, std::move(values));
      WriteChildren(connection, child, child_id, *item);
    }
  }
}

void DeleteChildren(store::Connection& connection, const RecordKind& kind, int32_t id) {
  for (const ChildList& list : kind.children()) {
    const RecordKind& child = *list.kind;
    const store::CompiledFilter of_parent = store::ColumnEquals(list.parent_column, Variant(id));
    if (!child.children().empty()) {
      const RecordsetData rows = store::SelectRows(
          connection, child.table(), store::ColumnList{child.id_column()}, of_parent, "");
      for (const std::vector<Variant>& row : rows.rows) {
        DeleteChildren(connection, child, CLng(row.front()));
      }
    }
    store::DeleteRows(connection, child.table(), of_parent);
  }
}

int32_t InsertRecord(store::Connection& connection, const RecordKind& kind,
                     store::ColumnValues values) {
  if (kind.id_column().empty()) {
    const int64_t row_id = store::InsertRow(connection, kind.table(), kind.stored(), values);
    if (row_id <= 0 || row_id > std::numeric_limits<int32_t>::max()) {
      Raise(store::kStoreFailure, "the store gave an identifier outside the Long range");
    }
    return static_cast<int32_t>(row_id);
  }
  const int32_t id = NextRecordId(connection, kind.table(), kind.id_column());
  values.emplace_back(kind.id_column(), Variant(id));
  store::InsertRow(connection, kind.table(), kind.stored(), values);
  return id;
}

}  // namespace qxcgl::data
