/*
 * Derives, from a kind's description, the column lists, read types and write conversions that the
 * data components use, and provides the column shorthands and the default, do-nothing rules. The
 * constructor works everything out once: readable_ holds every column, stored_ drops joined ones,
 * and read_types_ records per column either the type records carry or Variant. WritableValues
 * later turns a caller's record into the values to store, one writable column at a time,
 * converting each to its column's type or taking its fallback.
 */
#include "suite/data/record_kind.h"

#include "qxcgl/convert.h"
#include "qxcgl/error.h"

namespace qxcgl::data {
namespace {

// With stored_only, joined columns are dropped and writable and server-filled ones kept, in
// description order.
std::vector<std::string> NamesOf(const std::vector<ColumnSpec>& columns, bool stored_only) {
  std::vector<std::string> names;
  for (const ColumnSpec& column : columns) {
    if (stored_only && column.role == ColumnRole::kJoined) continue;
    names.push_back(column.name);
  }
  return names;
}

// Whether the store returns the column in another type than records carry.
bool StoredDifferently(VT type) {
  // Variant, Long, Double and String come back as records carry them. Any other type, such as
  // Boolean, Date or Currency, gets its own entry in read_types_ so that reading converts it.
  return type != VT::Variant && type != VT::Long && type != VT::Double && type != VT::String;
}

// What a writable column stores for the value a record gives.
Variant StoredValue(const ColumnSpec& column, const Variant& given) {
  // The fallback is taken both for an Empty or Null given value and for one whose ValueOf is Empty
  // or Null.
  if (given.IsEmptyOrNull()) return column.fallback;
  try {
    const Variant value = ValueOf(given);
    return value.IsEmptyOrNull() ? column.fallback : ChangeType(value, column.type);
  } catch (const AutomationError& e) {
    // A failed conversion is raised again with the same error number, its description prefixed by
    // the column name.
    Raise(e.number(), "invalid value for " + column.name + ": " + e.description());
  }
}

}  // namespace

ColumnSpec Writable(const char* name, VT type, Variant fallback) {
  return {name, type, std::move(fallback), ColumnRole::kWritable};
}
ColumnSpec Filled(const char* name, VT type) { return {name, type, Variant(), ColumnRole::kServerFilled}; }
ColumnSpec Joined(const char* name, VT type) { return {name, type, Variant(), ColumnRole::kJoined}; }
ColumnSpec Referring(const char* name, Variant fallback, Reference reference) {
  return {name, VT::Long, std::move(fallback), ColumnRole::kWritable, std::move(reference)};
}

// The defaults do nothing, so a kind's rules override only the steps they need.
void KindRules::BeforeStore(store::Connection&, const WriteEvent&, const Dictionary&,
                            store::ColumnValues&) const {}
void KindRules::BeforeDelete(store::Connection&, const WriteEvent&) const {}
void KindRules::AfterWrite(store::Connection&, const WriteEvent&) const {}
void KindRules::AfterStore(store::Connection&, const WriteEvent&, const Dictionary&) const {}
void KindRules::AfterRead(store::Connection&, Dictionary&) const {}

// d_ is declared before readable_ and stored_, so the description is moved in before NamesOf reads
// its columns.
RecordKind::RecordKind(Description description)
    : d_(std::move(description)),
      readable_(NamesOf(d_.columns, false)),
      stored_(NamesOf(d_.columns, true)) {
  if (d_.read_source.empty()) d_.read_source = d_.table;
  std::vector<std::string> amounts, dates;
  for (size_t i = 0; i < d_.columns.size(); ++i) {
    // One entry per column in description order, matching readable_'s columns one for one.
    read_types_.push_back(StoredDifferently(d_.columns[i].type) ? d_.columns[i].type : VT::Variant);
    if (d_.columns[i].type == VT::Currency) amounts.push_back(d_.columns[i].name);
    if (d_.columns[i].type == VT::Date) dates.push_back(d_.columns[i].name);
  }
  readable_.MarkType(VT::Currency, amounts);
  readable_.MarkType(VT::Date, dates);
}

store::ColumnValues RecordKind::WritableValues(const Dictionary& record) const {
  store::ColumnValues values;
  for (const ColumnSpec& column : d_.columns) {
    // Only writable columns are stored from the record. A key the record lacks leaves `given`
    // Empty, so the fallback is used.
    if (column.role != ColumnRole::kWritable) continue;
    Variant given;
    record.Lookup(column.name, &given);
    values.emplace_back(column.name, StoredValue(column, given));
  }
  return values;
}

const std::string& RecordKind::list_order() const {
  if (!d_.list_order.empty()) return d_.list_order;
  // Without an explicit order, lists sort by number, or by identifier for a kind without numbers.
  return has_number() ? d_.number_column : d_.id_column;
}

const Reference* RecordKind::ReferenceOf(std::string_view column) const {
  for (const ColumnSpec& described : d_.columns) {
    // The first described column with the name decides; a column without a reference, or a name
    // not described, gives nullptr.
    if (described.name == column) return described.refers_to ? &*described.refers_to : nullptr;
  }
  return nullptr;
}

}  // namespace qxcgl::data
