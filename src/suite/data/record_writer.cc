#include "suite/data/record_writer.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/filter.h"
#include "store/rows.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_io.h"

namespace qxcgl::data {
namespace {

const char* OperationName(Operation operation) {
  switch (operation) {
    case Operation::kCreate:
      return "Create";
    case Operation::kUpdate:
      return "Update";
    case Operation::kDelete:
      return "Delete";
  }
  return "";
}

void RecordAudit(store::Connection& connection, const RecordKind& kind, int32_t id,
                 Operation operation, const WriteContext& context) {
  static const store::ColumnList kColumns = {"FKind",        "FRecordID",  "FOperation",
                                             "FUser",        "FMachineName", "FIPAddress"};
  store::InsertRow(connection, schema::kAudit, kColumns,
                   {{"FKind", Variant(kind.noun())},
                    {"FRecordID", Variant(id)},
                    {"FOperation", Variant(OperationName(operation))},
                    {"FUser", Variant(context.user)},
                    {"FMachineName", Variant(context.machine_name)},
                    {"FIPAddress", Variant(context.ip_address)}});
}

std::string NumberOf(const RecordKind& kind, const store::ColumnValues& values) {
  for (const auto& [column, value] : values) {
    if (column == kind.number_column()) return value.IsString() ? value.AsString() : CStr(value);
  }
  return "";
}

// The record's number, checked to be given and free for record `id`
// (0: a new record); "" for a kind without numbers.
std::string CheckedNumber(store::Connection& connection, const RecordKind& kind,
                          const store::ColumnValues& values, int32_t id) {
  if (!kind.has_number()) return "";
  std::string number = NumberOf(kind, values);
  if (number.empty()) Raise(store::kMissingValue, "the " + kind.noun() + " number is missing");
  store::CompiledFilter same = store::ColumnEquals(kind.number_column(), Variant(number));
  if (id != 0) same = store::BothOf(std::move(same), AllBut(kind, id));
  if (FindRecordId(connection, kind, same) != 0) {
    Raise(store::kDuplicateValue, kind.noun() + " number " + number + " already exists");
  }
  return number;
}

// The stored number of record `id` ("" for a kind without numbers); raises 5
// when there is no such record.
std::string ExistingNumber(store::Connection& connection, const RecordKind& kind, int32_t id) {
  const std::string& column = kind.has_number() ? kind.number_column() : kind.id_column();
  const RecordsetData rows =
      store::SelectRows(connection, kind.table(), store::ColumnList{column},
                        store::ColumnEquals(kind.id_column(), Variant(id)), "");
  if (rows.rows.empty()) {
    Raise(err::kInvalidCall, "there is no " + kind.noun() + " with identifier " + std::to_string(id));
  }
  return kind.has_number() ? CStr(rows.rows.front().front()) : "";
}

void AfterWrite(store::Connection& connection, const RecordKind& kind, const WriteEvent& event,
                const WriteContext& context) {
  if (kind.rules() != nullptr) kind.rules()->AfterWrite(connection, event);
  RecordAudit(connection, kind, event.id, event.operation, context);
}

}  // namespace

int32_t CreateRecord(store::Connection& connection, const RecordKind& kind,
                     const Dictionary& record, const WriteContext& context) {
  store::Transaction transaction(connection);
  const store::ColumnValues values = kind.WritableValues(record);
  std::string number = CheckedNumber(connection, kind, values, 0);
  const int32_t id =
      RecordIdOf(store::InsertRow(connection, kind.table(), kind.stored(), values));
  WriteChildren(connection, kind, id, record);
  AfterWrite(connection, kind, {Operation::kCreate, id, "", std::move(number)}, context);
  transaction.Commit();
  return id;
}

void UpdateRecord(store::Connection& connection, const RecordKind& kind, int32_t id,
                  const Dictionary& record, const WriteContext& context) {
  store::Transaction transaction(connection);
  std::string old_number = ExistingNumber(connection, kind, id);
  const store::ColumnValues values = kind.WritableValues(record);
  std::string new_number = CheckedNumber(connection, kind, values, id);
  store::UpdateRows(connection, kind.table(), kind.stored(), values,
                    store::ColumnEquals(kind.id_column(), Variant(id)));
  WriteChildren(connection, kind, id, record);
  AfterWrite(connection, kind,
             {Operation::kUpdate, id, std::move(old_number), std::move(new_number)}, context);
  transaction.Commit();
}

void DeleteRecord(store::Connection& connection, const RecordKind& kind, int32_t id,
                  const WriteContext& context) {
  store::Transaction transaction(connection);
  const WriteEvent event{Operation::kDelete, id, ExistingNumber(connection, kind, id), ""};
  if (kind.rules() != nullptr) kind.rules()->BeforeDelete(connection, event);
  DeleteChildren(connection, kind, id);
  store::DeleteRows(connection, kind.table(), store::ColumnEquals(kind.id_column(), Variant(id)));
  AfterWrite(connection, kind, event, context);
  transaction.Commit();
}

}  // namespace qxcgl::data
