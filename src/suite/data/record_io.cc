/*
 * Reads records of a described kind as recordsets or as dictionaries that carry their child lists,
 * and rewrites or deletes the child rows stored under a parent. A read selects through
 * SelectConverted; Layout and RowToRecord then turn each row into a dictionary that shares one
 * layout of keys. ReadChildren fills the child lists one level at a time, and each level's parents
 * are chosen by a subquery nested inside the previous level's filter. WriteChildren first deletes
 * the stored child rows, deepest first. It then counts the rows the record carries for each kind,
 * reserves that many identifiers per kind, and inserts the rows recursively, each row taking the
 * next reserved identifier.
 */
#include "suite/data/record_io.h"

#include <map>
#include <memory>
#include <vector>

#include "qxcgl/convert.h"
#include "qxcgl/error.h"
#include "qxcgl/vector.h"
#include "store/errors.h"
#include "store/rows.h"
#include "suite/data/record_checks.h"
#include "suite/data/sequences.h"

namespace qxcgl::data {
namespace {

// Reads through the kind's read source, readable columns and read types, so values come back in
// the types that records carry.
RecordsetData SelectConverted(store::Connection& connection, const RecordKind& kind,
                              const store::CompiledFilter& where, std::string_view order_by) {
  return store::SelectRows(connection, kind.read_source(), kind.readable(), where, order_by, kind.read_types());
}

// An empty record with the keys of the rows' fields and of the kind's
// child lists: the records of one read share this one layout of keys.
DictionaryPtr Layout(const RecordsetData& data, const RecordKind& kind) {
  DictionaryPtr layout = Dictionary::New();
  // Fields go first, in the row's order, so the positional puts in RowToRecord land on them; list
  // keys follow and stay Empty until ReadChildren fills them.
  for (const std::string& field : data.fields()) layout->Put(field, Variant());
  for (const ChildList& list : kind.children()) layout->Put(list.key, Variant());
  return layout;
}

// Clones the shared layout and stores row value i at position i + 1, moving the values out of
// `row`. A 3-value row fills positions 1 to 3, and any list keys after them stay Empty.
DictionaryPtr RowToRecord(const Dictionary& layout, std::vector<Variant>& row) {
  DictionaryPtr record = layout.Clone();
  for (size_t i = 0; i < row.size(); ++i) record->PutAt(static_cast<int32_t>(i) + 1, std::move(row[i]));
  return record;
}

// Records read at one level of the tree, by identifier, to hang their
// child lists on.
using Parents = std::vector<std::pair<int32_t, Dictionary*>>;

// Fills the child lists of `parents`, records of `kind` whose identifiers
// `parent_ids` selects (an SQL subquery with its parameters): one query
// per child list and level, however many parents there are.
void ReadChildren(store::Connection& connection, const RecordKind& kind, const Parents& parents,
                  const store::CompiledFilter& parent_ids) {
  for (const ChildList& list : kind.children()) {
    const RecordKind& child = *list.kind;
    std::map<int32_t, VectorPtr> lists;
    // Every parent gets its list before the query runs, so a parent with no stored child rows
    // still carries an empty Vector rather than Empty.
    for (const auto& [id, record] : parents) {
      VectorPtr items = Vector::New(1);
      lists.emplace(id, items);
      record->Put(list.key, Variant(items));
    }
    // At the top level `parent_ids` is {"?", {id}}, which gives `"parent" IN (?)` with the same
    // parameters.
    const store::CompiledFilter of_parents{
        store::QuoteIdentifier(list.parent_column) + " IN (" + parent_ids.sql + ")", parent_ids.params};
    // Sorting by parent and then position appends each list's rows in their stored order.
    RecordsetData data = SelectConverted(
        connection, child, of_parents,
        store::CompileSort(list.parent_column + ", " + list.position_column, child.readable()));
    const DictionaryPtr layout = Layout(data, child);
    const int id_field = data.FieldIndex(child.id_column());
    const int parent_field = data.FieldIndex(list.parent_column);
    Parents next;
    for (int64_t i = 0; data.HasRow(i); ++i) {
      std::vector<Variant> row = data.Row(i);
      // The parent and identifier are read before RowToRecord moves the row's values out.
      const int32_t parent_id = CLng(row[parent_field]);
      DictionaryPtr item = RowToRecord(*layout, row);
      // A child kind without identifiers (an account's item classes) has
      // no lists of its own.
      if (id_field >= 0) next.emplace_back(CLng(row[id_field]), item.get());
      // The filter selects only rows whose parent is one of `parents`, so the lookup finds a list
      // for each row.
      lists.at(parent_id)->Add(Variant(std::move(item)));
    }
    // There is nothing deeper to read when no row had an identifier or the child kind has no
    // lists.
    if (next.empty() || child.children().empty()) continue;
    // The next level's parents are the child rows that this level's filter selected. For
    // grandchildren the filter nests as `"p2" IN (SELECT "id" FROM "child" WHERE "p1" IN (?))`,
    // which keeps one query per list and level.
    ReadChildren(connection, child, next,
                 {"SELECT " + store::QuoteIdentifier(child.id_column()) + " FROM " +
                      store::QuoteIdentifier(child.table()) + " WHERE " + of_parents.sql,
                  of_parents.params});
  }
}

}  // namespace

RecordsetPtr ListRecords(store::Connection& connection, const RecordKind& kind,
                         const store::CompiledFilter& where, std::string_view order_by) {
  // Reads every selected row at once into shared, immutable data.
  return Recordset::New(
      std::make_shared<const RecordsetData>(SelectConverted(connection, kind, where, order_by)));
}

RecordsetPtr ListRecordsForwardOnly(std::shared_ptr<void> owner, store::Connection& connection,
                                    const RecordKind& kind, const store::CompiledFilter& where,
                                    std::string_view order_by) {
  RecordsetPtr rs =
      connection.InTransaction()
          ? ListRecords(connection, kind, where, order_by)
          : Recordset::New(std::make_shared<const RecordsetData>(store::SelectRowsAsReached(
                std::move(owner), connection, kind.read_source(), kind.readable(), where, order_by,
                kind.read_types())));
  // Both paths become forward-only, so callers see the same behaviour inside and outside a
  // transaction.
  rs->MakeForwardOnly();
  return rs;
}

DictionaryPtr ReadRecord(store::Connection& connection, const RecordKind& kind,
                         const store::CompiledFilter& where) {
  // Every selected row is read, but only the first is used; with no sort order, which row comes
  // first is up to the store.
  RecordsetData data = SelectConverted(connection, kind, where, "");
  if (!data.HasRow(0)) return nullptr;
  std::vector<Variant> row = data.Row(0);
  // The identifier is taken before RowToRecord moves the row's values out.
  const int32_t id = CLng(row[data.FieldIndex(kind.id_column())]);
  DictionaryPtr record = RowToRecord(*Layout(data, kind), row);
  if (!kind.children().empty()) ReadChildren(connection, kind, {{id, record.get()}}, {"?", {Variant(id)}});
  // AfterRead runs only here, after the child lists are filled, and never for list rows.
  if (kind.rules() != nullptr) kind.rules()->AfterRead(connection, *record);
  return record;
}

namespace {

// The first value of `column` among the stored records that `where`
// selects; Empty when none does.
Variant FindFirst(store::Connection& connection, const RecordKind& kind, const std::string& column,
                  const store::CompiledFilter& where) {
  // Reads the kind's table, not its read source, so only stored records and stored columns can
  // match.
  std::string sql =
      "SELECT " + store::QuoteIdentifier(column) + " FROM " + store::QuoteIdentifier(kind.table());
  // An empty filter selects any stored row.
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
  // An Empty value (no row found) maps to 0.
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

std::string RecordText(const Dictionary& record, std::string_view key) {
  Variant value;
  // An absent key, Empty or Null gives "" without conversion. Any other value goes through ValueOf
  // and is converted to text, then trimmed.
  if (!record.Lookup(key, &value) || value.IsEmptyOrNull()) return "";
  return Trim(CStr(ValueOf(value)));
}

store::CompiledFilter OnlyLive(const RecordKind& kind, store::CompiledFilter where, bool with_deleted) {
  // Kinds without a deleted column are never narrowed. Otherwise the filter adds `deleted = 0`,
  // alone when `where` is empty and joined with BothOf when it is not.
  if (!kind.keeps_deleted() || with_deleted) return where;
  store::CompiledFilter live = store::ColumnEquals(kind.deleted_column(), Variant(0));
  return where.empty() ? live : store::BothOf(std::move(where), std::move(live));
}

store::CompiledFilter AllBut(const RecordKind& kind, int32_t id) {
  return {store::QuoteIdentifier(kind.id_column()) + " <> ?", {Variant(id)}};
}

std::vector<DictionaryPtr> ChildRecords(const Dictionary& record, const ChildList& list) {
  Variant value;
  // A missing key, Empty, Null or Nothing means the record carries no rows for this list.
  if (!record.Lookup(list.key, &value) || value.IsEmptyOrNull() || value.IsNothing()) return {};
  VectorPtr items = ObjectAs<Vector>(value);
  if (!items) Raise(err::kTypeMismatch, list.key + " must be a list of records");
  std::vector<DictionaryPtr> records;
  for (int32_t k = 0; k < items->Count(); ++k) {
    // Indexes start at the Vector's own lower bound, so Vectors starting at 0 or 1 are walked
    // alike, and the error names the entry by that index.
    const int32_t i = items->LowerBound() + k;
    DictionaryPtr item = ObjectAs<Dictionary>(items->Item(i));
    if (!item) {
      Raise(err::kTypeMismatch, "entry " + std::to_string(i) + " of " + list.key + " is not a record");
    }
    records.push_back(std::move(item));
  }
  return records;
}

namespace {

// The child rows a record carries, counted per kind at every depth.
void CountChildren(const RecordKind& kind, const Dictionary& record, std::map<const RecordKind*, int32_t>& counts) {
  for (const ChildList& list : kind.children()) {
    for (const DictionaryPtr& item : ChildRecords(record, list)) {
      // Counts at every depth, so one reservation per kind covers the whole tree. Two lines of
      // three subitems each count as 2 and 6.
      ++counts[list.kind];
      CountChildren(*list.kind, *item, counts);
    }
  }
}

// The identifiers reserved for the child rows of one write, per kind, in
// descending order: each row takes the last one.
using ReservedIds = std::map<const RecordKind*, std::vector<int32_t>>;

int32_t TakeId(ReservedIds& reserved, const RecordKind& kind) {
  std::vector<int32_t>& ids = reserved[&kind];
  // Returns 0 for a kind with nothing reserved (kinds without an identifier column get no
  // reservation). InsertRecord then ignores the 0, or draws from the counter.
  if (ids.empty()) return 0;
  const int32_t id = ids.back();
  ids.pop_back();
  return id;
}

// Inserts the child rows of record `id`, each kind's identifiers taken in
// order from those reserved for it.
void InsertChildren(store::Connection& connection, const RecordKind& kind, int32_t id, const Dictionary& record,
                    ReservedIds& reserved) {
  for (const ChildList& list : kind.children()) {
    const RecordKind& child = *list.kind;
    // Positions count from 1 in list order. The count is raised before the checks, so messages
    // name the first entry as "noun 1".
    int32_t position = 0;
    for (const DictionaryPtr& item : ChildRecords(record, list)) {
      store::ColumnValues values = child.WritableValues(*item);
      ++position;
      CheckTexts(child, values, child.noun() + " " + std::to_string(position));
      CheckReferences(connection, child, values);
      if (child.rules() != nullptr) {
        // Rules see a kCreate with id 0 and the row's position. Parent and position are appended
        // only after they run, so they set those two columns last.
        child.rules()->BeforeStore(connection, {Operation::kCreate, 0, "", "", position}, *item, values);
      }
      values.emplace_back(list.parent_column, Variant(id));
      values.emplace_back(list.position_column, Variant(position));
      // The child row is inserted before its own children, so the identifier they name as parent
      // already exists.
      const int32_t child_id = InsertRecord(connection, child, std::move(values), TakeId(reserved, child));
      InsertChildren(connection, child, child_id, *item, reserved);
    }
  }
}

// Deletes the rows of one child list of the records that `parent_ids`
// (an SQL subquery with its parameters) selects, the deepest first.
void DeleteChildrenOf(store::Connection& connection, const RecordKind& kind, const store::CompiledFilter& parent_ids);

void DeleteList(store::Connection& connection, const ChildList& list, const store::CompiledFilter& parent_ids) {
  const RecordKind& child = *list.kind;
  const store::CompiledFilter of_parents{
      store::QuoteIdentifier(list.parent_column) + " IN (" + parent_ids.sql + ")", parent_ids.params};
  // This must run before DeleteRows: the subquery finds the grandchildren through the very child
  // rows that this call then deletes.
  if (!child.children().empty()) {
    DeleteChildrenOf(connection, child,
                     {"SELECT " + store::QuoteIdentifier(child.id_column()) + " FROM " +
                          store::QuoteIdentifier(child.table()) + " WHERE " + of_parents.sql,
                      of_parents.params});
  }
  store::DeleteRows(connection, child.table(), of_parents);
}

// Deletes the child rows of the records of `kind` that `parent_ids`
// selects, the deepest first.
void DeleteChildrenOf(store::Connection& connection, const RecordKind& kind, const store::CompiledFilter& parent_ids) {
  for (const ChildList& list : kind.children()) DeleteList(connection, list, parent_ids);
}

}  // namespace

void WriteChildren(store::Connection& connection, const RecordKind& kind, int32_t id,
                   const Dictionary& record) {
  for (const ChildList& list : kind.children()) {
    // A kept list missing from the record is neither deleted nor reinserted, because ChildRecords
    // yields nothing for it and its stored rows stay.
    if (list.kept_when_absent && !record.Lookup(list.key)) continue;
    // Stored rows are deleted first, so the write replaces each list rather than adding to it.
    DeleteList(connection, list, {"?", {Variant(id)}});
  }
  std::map<const RecordKind*, int32_t> counts;
  CountChildren(kind, record, counts);
  ReservedIds reserved;
  for (const auto& [child, count] : counts) {
    // Kinds without an identifier column reserve none, and TakeId gives 0 for them.
    if (child->id_column().empty()) continue;
    std::vector<int32_t> ids = ReserveRecordIds(connection, child->table(), child->id_column(), count);
    // Stored reversed so that popping from the back hands identifiers out in the order they were
    // returned: [41, 42, 43] becomes [43, 42, 41], and the first row inserted takes 41.
    reserved[child].assign(ids.rbegin(), ids.rend());
  }
  InsertChildren(connection, kind, id, record, reserved);
}

void DeleteChildren(store::Connection& connection, const RecordKind& kind, int32_t id) {
  // The top-level parent filter is a single parameter holding the record's identifier.
  DeleteChildrenOf(connection, kind, {"?", {Variant(id)}});
}

int32_t InsertRecord(store::Connection& connection, const RecordKind& kind,
                     store::ColumnValues values, int32_t id) {
  // Rows of a kind without an identifier column are inserted as given, and the result is 0.
  if (kind.id_column().empty()) {
    store::InsertRow(connection, kind.table(), kind.stored(), values);
    return 0;
  }
  // An id of 0 means none was reserved, so the next one comes from the table's counter.
  if (id == 0) id = NextRecordId(connection, kind.table(), kind.id_column());
  // WritableValues leaves out the server-filled identifier, so it is appended here.
  values.emplace_back(kind.id_column(), Variant(id));
  store::InsertRow(connection, kind.table(), kind.stored(), values);
  return id;
}

}  // namespace qxcgl::data
