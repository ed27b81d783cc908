/*
 * Implements the write path of record kinds. CreateRecord, UpdateRecord and DeleteRecord each pass
 * a single attempt to store::RetryWhenBusy, and each attempt runs inside its own
 * store::Transaction that is committed only at its end. Create and update follow one order: an
 * existence and version check (update only), then the number, text and reference checks, then the
 * rules' BeforeStore, which may change the values. After that come the next row version, the row
 * write, the child lists, AfterStore, and AfterWrite with its audit row. An exception anywhere
 * before Commit skips the commit.
 */
#include "suite/data/record_writer.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "store/errors.h"
#include "store/filter.h"
#include "store/rows.h"
#include "store/write_retry.h"
#include "suite/data/ledger_schema.h"
#include "suite/data/record_checks.h"
#include "suite/data/record_io.h"
#include "suite/data/sequences.h"

namespace qxcgl::data {
namespace {

// Gives the text stored in the audit table's FOperation column; an out-of-range value gives "".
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

// Takes the first value of the number column and turns a non-string into text; an absent column
// gives "".
std::string NumberOf(const RecordKind& kind, const store::ColumnValues& values) {
  for (const auto& [column, value] : values) {
    if (column == kind.number_column()) return value.IsString() ? value.AsString() : CStr(value);
  }
  return "";
}

// The record's number, checked to be well formed and free, without regard
// to case, for record `id` (0: a new record); "" for a kind without numbers.
std::string CheckedNumber(store::Connection& connection, const RecordKind& kind,
                          const store::ColumnValues& values, int32_t id) {
  if (!kind.has_number()) return "";
  std::string number = NumberOf(kind, values);
  // The text is validated before the duplicate lookup below.
  CheckNumberText(kind, number);
  store::CompiledFilter same = SameText(kind.number_column(), number);
  // With a scope column a number only has to be unique within the record's scope value; a record
  // with no scope value is compared as scope 0.
  if (!kind.number_scope().empty()) {
    const Variant* scope = store::FindValue(values, kind.number_scope());
    same = store::BothOf(std::move(same), store::ColumnEquals(kind.number_scope(), scope ? *scope : Variant(0)));
  }
  // On update the record itself is excluded, so keeping its own number is not a duplicate.
  if (id != 0) same = store::BothOf(std::move(same), AllBut(kind, id));
  const std::string taken = FindRecordNumber(connection, kind, same);
  if (!taken.empty()) {
    // Reports the stored spelling when it differs only in case: saving "abc" over a stored "ABC"
    // gives "... number abc already exists as ABC".
    Raise(store::kDuplicateValue, kind.noun() + " number " + number + " already exists" +
                                      (taken == number ? "" : " as " + taken));
  }
  return number;
}

// The record in messages: "account 1001", or "voucher" for a kind without
// numbers.
std::string Naming(const RecordKind& kind, const std::string& number) {
  return number.empty() ? kind.noun() : kind.noun() + " " + number;
}

// What the ledger holds of record `id` before a write.
struct StoredRecord {
  std::string number;  // "" for a kind without numbers
  Variant version;     // Empty for a kind without row versions
};

// Raises 5 when there is no record `id`, or only one marked deleted.
StoredRecord ExistingRecord(store::Connection& connection, const RecordKind& kind, int32_t id) {
  // Columns are selected in the order id, number, deleted, version, each only if the kind has it.
  // With a number the deleted flag is row[2], else row[1], and the version, pushed last, is
  // row.back().
  std::vector<std::string> columns{kind.id_column()};
  if (kind.has_number()) columns.push_back(kind.number_column());
  if (kind.keeps_deleted()) columns.push_back(kind.deleted_column());
  if (kind.has_version()) columns.push_back(kind.version_column());
  const RecordsetData rows =
      store::SelectRows(connection, kind.table(), store::ColumnList(std::move(columns)),
                        store::ColumnEquals(kind.id_column(), Variant(id)), "");
  if (!rows.HasRow(0)) {
    Raise(err::kInvalidCall, "there is no " + kind.noun() + " with identifier " + std::to_string(id));
  }
  const std::vector<Variant> row = rows.Row(0);
  if (kind.keeps_deleted() && CLng(row[kind.has_number() ? 2 : 1]) != 0) {
    Raise(err::kInvalidCall, kind.noun() + " " + std::to_string(id) + " is deleted");
  }
  StoredRecord stored;
  if (kind.has_number()) stored.number = CStr(row[1]);
  if (kind.has_version()) stored.version = row.back();
  return stored;
}

void BeforeStore(store::Connection& connection, const RecordKind& kind, const WriteEvent& event,
                 const Dictionary& record, store::ColumnValues& values) {
  // The kind's rules are optional. BeforeStore receives the values by reference, so it may change
  // what is written.
  if (kind.rules() != nullptr) kind.rules()->BeforeStore(connection, event, record, values);
}

[[noreturn]] void RaiseChanged(const RecordKind& kind, const StoredRecord& stored, int32_t id) {
  const std::string which =
      kind.has_number() ? " " + stored.number : " with identifier " + std::to_string(id);
  Raise(store::kChangedSinceRead,
        kind.noun() + which +
            " was changed by another user since it was read; read it again (working offline, "
            "synchronize the offline copy first)");
}

// The version the caller's record was read at; Empty when it carries none.
Variant VersionRead(const RecordKind& kind, const Dictionary& record) {
  // Empty means the caller's record carries no version, and the optimistic check is skipped.
  Variant version;
  if (!kind.has_version() || !record.Lookup(kind.version_column(), &version) ||
      version.IsEmptyOrNull()) {
    return Variant();
  }
  return Variant(CLng(ValueOf(version)));
}

void AfterStore(store::Connection& connection, const RecordKind& kind, const WriteEvent& event,
                const Dictionary& record) {
  if (kind.rules() != nullptr) kind.rules()->AfterStore(connection, event, record);
}

void AfterWrite(store::Connection& connection, const RecordKind& kind, const WriteEvent& event,
                const WriteContext& context) {
  if (kind.rules() != nullptr) kind.rules()->AfterWrite(connection, event);
  // The audit row is inserted after the rules run, inside the same transaction, so it is committed
  // or dropped with the write.
  RecordAudit(connection, kind.noun(), event.id, event.operation, context);
}

}  // namespace

void RecordAudit(store::Connection& connection, std::string_view noun, int32_t id, Operation operation,
                 const WriteContext& context) {
  // Built once and reused for every audit insert.
  static const store::ColumnList kColumns = {"FKind",        "FRecordID",  "FOperation",
                                             "FUser",        "FMachineName", "FIPAddress"};
  store::InsertRow(connection, schema::kAudit, kColumns,
                   {{"FKind", Variant(noun)},
                    {"FRecordID", Variant(id)},
                    {"FOperation", Variant(OperationName(operation))},
                    {"FUser", Variant(context.user)},
                    {"FMachineName", Variant(context.machine_name)},
                    {"FIPAddress", Variant(context.ip_address)}});
}

// Each write is one transaction, run again when it collides with a
// concurrent writer on a server ledger.
namespace {

int32_t CreateOnce(store::Connection& connection, const RecordKind& kind, const Dictionary& record,
                   const WriteContext& context) {
  store::Transaction transaction(connection);
  store::ColumnValues values = kind.WritableValues(record);
  std::string number = CheckedNumber(connection, kind, values, 0);
  CheckTexts(kind, values, Naming(kind, number));
  CheckReferences(connection, kind, values);
  // A new record has identifier 0 and no old number in this event.
  BeforeStore(connection, kind, {Operation::kCreate, 0, "", number, 0, context.user}, record, values);
  const int32_t version = NextRowVersion(connection);
  // The fresh version is stored only for a kind with row versions.
  if (kind.has_version()) values.emplace_back(kind.version_column(), Variant(version));
  // The identifier returned by the insert is needed for the child lists and for the events that
  // follow.
  const int32_t id = InsertRecord(connection, kind, std::move(values));
  WriteChildren(connection, kind, id, record);
  const WriteEvent event{Operation::kCreate, id, "", std::move(number), 0, context.user};
  AfterStore(connection, kind, event, record);
  AfterWrite(connection, kind, event, context);
  transaction.Commit();
  return id;
}

void UpdateOnce(store::Connection& connection, const RecordKind& kind, int32_t id, const Dictionary& record,
                const WriteContext& context) {
  store::Transaction transaction(connection);
  // Raises before anything is written when the record is missing or marked deleted.
  StoredRecord stored = ExistingRecord(connection, kind, id);
  const Variant version_read = VersionRead(kind, record);
  // A record read at version 7 while the ledger holds version 9 fails here without writing
  // anything.
  if (!version_read.IsEmpty() && !Equals(version_read, stored.version)) {
    RaiseChanged(kind, stored, id);
  }
  store::ColumnValues values = kind.WritableValues(record);
  std::string new_number = CheckedNumber(connection, kind, values, id);
  CheckTexts(kind, values, Naming(kind, new_number));
  CheckReferences(connection, kind, values);
  BeforeStore(connection, kind, {Operation::kUpdate, id, stored.number, new_number, 0, context.user}, record,
              values);
  const int32_t version = NextRowVersion(connection);
  store::CompiledFilter where = store::ColumnEquals(kind.id_column(), Variant(id));
  if (kind.has_version()) {
    values.emplace_back(kind.version_column(), Variant(version));
    // The same check again in the statement itself, for stores whose
    // transactions do not hold the row from the read above.
    if (!version_read.IsEmpty()) {
      where = store::BothOf(std::move(where), store::ColumnEquals(kind.version_column(), version_read));
    }
  }
  // Any row count other than one, such as zero when the version condition no longer matches, is
  // reported as a change by another user.
  if (store::UpdateRows(connection, kind.table(), kind.stored(), values, where) != 1) {
    RaiseChanged(kind, stored, id);
  }
  WriteChildren(connection, kind, id, record);
  WriteEvent event{Operation::kUpdate, id, std::move(stored.number), std::move(new_number), 0, context.user};
  AfterStore(connection, kind, event, record);
  AfterWrite(connection, kind, event, context);
  transaction.Commit();
}

void DeleteOnce(store::Connection& connection, const RecordKind& kind, int32_t id, const WriteContext& context) {
  store::Transaction transaction(connection);
  // ExistingRecord also refuses a record already marked deleted, so a second delete fails.
  const WriteEvent event{Operation::kDelete, id, ExistingRecord(connection, kind, id).number, "", 0, context.user};
  if (kind.rules() != nullptr) kind.rules()->BeforeDelete(connection, event);
  const int32_t version = NextRowVersion(connection);
  const store::CompiledFilter row = store::ColumnEquals(kind.id_column(), Variant(id));
  // A kind that keeps deleted records only gets its deleted flag and version set, and its child
  // rows stay in place. Otherwise the child rows are deleted before the record's own row.
  if (kind.keeps_deleted()) {
    store::ColumnValues marks{{kind.deleted_column(), Variant(true)}};
    if (kind.has_version()) marks.emplace_back(kind.version_column(), Variant(version));
    store::UpdateRows(connection, kind.table(), kind.stored(), marks, row);
  } else {
    DeleteChildren(connection, kind, id);
    store::DeleteRows(connection, kind.table(), row);
  }
  AfterWrite(connection, kind, event, context);
  transaction.Commit();
}

}  // namespace

int32_t CreateRecord(store::Connection& connection, const RecordKind& kind,
                     const Dictionary& record, const WriteContext& context) {
  int32_t id = 0;
  // The attempt may run more than once; the result reaches the caller through the captured id.
  store::RetryWhenBusy(connection, [&] { id = CreateOnce(connection, kind, record, context); });
  return id;
}

void UpdateRecord(store::Connection& connection, const RecordKind& kind, int32_t id,
                  const Dictionary& record, const WriteContext& context) {
  store::RetryWhenBusy(connection, [&] { UpdateOnce(connection, kind, id, record, context); });
}

void DeleteRecord(store::Connection& connection, const RecordKind& kind, int32_t id,
                  const WriteContext& context) {
  store::RetryWhenBusy(connection, [&] { DeleteOnce(connection, kind, id, context); });
}

}  // namespace qxcgl::data
