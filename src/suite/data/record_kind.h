// The description of a record kind that the generic data components work
// from: where its records live, which columns callers may name and write,
// which the server fills in, how a record is found by a search value, its
// child lists, and the kind's own server rules.
#ifndef QXCGL_SUITE_DATA_RECORD_KIND_H_
#define QXCGL_SUITE_DATA_RECORD_KIND_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qxcgl/dictionary.h"
#include "qxcgl/variant.h"
#include "store/column_list.h"
#include "store/connection.h"
#include "store/rows.h"

namespace qxcgl::data {

enum class ColumnRole : uint8_t {
  kWritable,      // stored as the caller's record gives it
  kServerFilled,  // stored, but only the server writes it
  kJoined,        // read from the kind's read source only, never stored
};

// A column that names a record of another table by its identifier.
struct Reference {
  std::string table;
  std::string column;         // the identifier column there
  std::string noun;           // "currency": for messages
  bool zero_is_none = true;   // 0 names no record (Null never does)
};

struct ColumnSpec {
  std::string name;
  // The type records carry the column in (the store keeps Booleans and
  // Dates as numbers). Variant: as stored.
  VT type = VT::Variant;
  // What a writable column takes when the record lacks the key or holds
  // Empty or Null there.
  Variant fallback;
  ColumnRole role = ColumnRole::kWritable;
  // Set for a writable column whose value must name an existing record.
  std::optional<Reference> refers_to{};
};

// Column shorthands for descriptions.
ColumnSpec Writable(const char* name, VT type, Variant fallback);
ColumnSpec Filled(const char* name, VT type);
ColumnSpec Joined(const char* name, VT type = VT::String);
ColumnSpec Referring(const char* name, Variant fallback, Reference reference);

class RecordKind;

// An ordered list of child records that travels inside the parent's record
// under `key` (beginning with "_") as a Vector of Dictionaries. Each child
// row names its parent in parent_column and its place (from 1) in
// position_column; both are server-filled columns of the child kind.
struct ChildList {
  std::string key;
  const RecordKind* kind = nullptr;
  std::string parent_column;
  std::string position_column;
  // True: a record written without the list keeps its stored rows (for a
  // list that records read from lists lack); false: it stores none.
  bool kept_when_absent = false;
};

// A search value that ExistenceCheck takes as a named argument, and the
// column it is compared with.
struct SearchKey {
  std::string argument;
  std::string column;
};

// One write as the kind's rules see it.
enum class Operation : uint8_t { kCreate, kUpdate, kDelete };
struct WriteEvent {
  Operation operation = Operation::kCreate;
  int32_t id = 0;          // 0 for a record not stored yet
  std::string old_number;  // "" on create, or for a kind without numbers
  std::string new_number;  // "" on delete, or for a kind without numbers
  int32_t position = 0;    // a child row's place in its list (from 1); 0 for a record
  std::string user{};      // who writes (the props string's User ID); "" for child rows
};

// The server rules of a kind beyond the generic ones (identifiers, unique
// numbers, child lists, audit). Each runs inside the write's transaction;
// raising from one undoes the whole write. The defaults do nothing.
class KindRules {
 public:
  virtual ~KindRules() = default;
  // Before a record's row, or a child row of the kind, is stored: checks
  // the caller's record and completes the values to store (server-filled
  // columns included). Child rows are rewritten on every write of their
  // parent, so they always arrive as kCreate.
  virtual void BeforeStore(store::Connection& connection, const WriteEvent& event,
                           const Dictionary& record, store::ColumnValues& values) const;
  // Before a record is deleted (event.new_number is "").
  virtual void BeforeDelete(store::Connection& connection, const WriteEvent& event) const;
  // After the record's row was inserted, updated or deleted.
  virtual void AfterWrite(store::Connection& connection, const WriteEvent& event) const;
  // After the record's row and child lists were inserted or updated, with
  // the caller's record: for what the kind keeps beside its row.
  virtual void AfterStore(store::Connection& connection, const WriteEvent& event, const Dictionary& record) const;
  // After a record was read with its child lists (not for list rows): adds
  // what the kind keeps beside its row.
  virtual void AfterRead(store::Connection& connection, Dictionary& record) const;
};

class RecordKind {
 public:
  // Members left out of a designated initializer stay empty.
  struct Description {
    std::string noun{};           // "account": for messages and the audit table
    std::string table{};          // where records are stored
    std::string read_source{};    // table or view that lists records; "" = table
    std::string id_column{};      // INTEGER PRIMARY KEY, server-filled
    std::string number_column{};  // unique code; "" when the kind has none
    // A column that numbers are unique within (item codes in their class);
    // "" when they are unique in the whole table.
    std::string number_scope{};
    // The longest number, in characters, that the kind takes.
    size_t number_max_length = 40;
    // A server-filled Long column holding the row version of the record's
    // last write; "" when the kind keeps none. Update refuses a record
    // whose version differs from the stored one: it was read before
    // another write.
    std::string version_column{};
    // A server-filled Boolean column marking deleted records; "" when
    // Delete removes the rows. With one, Delete keeps the record (and its
    // number) marked deleted: reads pass it over unless asked for deleted
    // records, and it can no longer be written.
    std::string deleted_column{};
    // True: the search keys together identify a record (a natural key):
    // GetDetailByNumber takes their values in order and ExistenceCheck
    // needs every one of them. False: ExistenceCheck takes the first one
    // given, and GetDetailByNumber the number.
    bool search_keys_combine = false;
    // The sort order of a list that asks for none, in the store's sort
    // language; "": by number, or by identifier for a kind without one.
    std::string list_order{};
    std::vector<ColumnSpec> columns{};  // in the order records carry them
    std::vector<SearchKey> search_keys{};
    std::vector<ChildList> children{};
    const KindRules* rules = nullptr;
    // The number of the kind's table in the offline list; 0 when the kind
    // is read from the server only.
    int32_t offline_table = 0;
    // Tables the local copy needs beside the kind's own, each after the
    // tables it refers to: those the read source joins in.
    std::vector<std::string> copied_with{};
    // Tables the local copy needs after the kind's own: those its rules
    // keep beside its rows.
    std::vector<std::string> copied_after{};
  };

  explicit RecordKind(Description description);
  RecordKind(const RecordKind&) = delete;
  RecordKind& operator=(const RecordKind&) = delete;

  const std::string& noun() const { return d_.noun; }
  const std::string& table() const { return d_.table; }
  const std::string& read_source() const { return d_.read_source; }
  const std::string& id_column() const { return d_.id_column; }
  const std::string& number_column() const { return d_.number_column; }
  bool has_number() const { return !d_.number_column.empty(); }
  size_t number_max_length() const { return d_.number_max_length; }
  const std::string& number_scope() const { return d_.number_scope; }
  const std::string& version_column() const { return d_.version_column; }
  bool has_version() const { return !d_.version_column.empty(); }
  const std::string& deleted_column() const { return d_.deleted_column; }
  bool keeps_deleted() const { return !d_.deleted_column.empty(); }
  bool search_keys_combine() const { return d_.search_keys_combine; }
  // The sort order of a list that asks for none.
  const std::string& list_order() const;
  const std::vector<ColumnSpec>& columns() const { return d_.columns; }
  const std::vector<SearchKey>& search_keys() const { return d_.search_keys; }
  const std::vector<ChildList>& children() const { return d_.children; }
  const KindRules* rules() const { return d_.rules; }
  int32_t offline_table() const { return d_.offline_table; }
  const std::vector<std::string>& copied_with() const { return d_.copied_with; }
  const std::vector<std::string>& copied_after() const { return d_.copied_after; }

  // The record the column refers to; nullptr when it refers to none.
  const Reference* ReferenceOf(std::string_view column) const;

  // Every column, as callers name them in filters and sort orders.
  const store::ColumnList& readable() const { return readable_; }
  // The stored columns (writable and server-filled).
  const store::ColumnList& stored() const { return stored_; }

  // The stored columns of a caller's record: each writable column with the
  // record's value converted to the column's type, or the fallback. Keys
  // of server-filled columns and keys the kind lacks are ignored.
  store::ColumnValues WritableValues(const Dictionary& record) const;
  // Per readable column, the type records carry it in where the store
  // returns it otherwise, else VT::Variant (see store::ReadAs).
  const std::vector<VT>& read_types() const { return read_types_; }

 private:
  Description d_;
  store::ColumnList readable_;
  store::ColumnList stored_;
  std::vector<VT> read_types_;
};

}  // namespace qxcgl::data

#endif  // QXCGL_SUITE_DATA_RECORD_KIND_H_
